#include <sexp/sexp.h>

#include <stdio.h>
#include <stdlib.h>

struct sexp_frame
{
    sexp_t* list; /* the open list */
    sexp_t* last; /* its last element so far, NULL while it is empty */
};

/* A read position over the caller's buffer; copies of it replay an atom for its second pass. */
struct reader
{
    const char* s;
    size_t len;
    size_t pos;
    size_t line;
};

/* Atom text is measured on a first pass (out NULL) and copied on a second one. */
struct sink
{
    char* out;
    size_t n;
};

enum outcome
{
    READ_DONE,
    READ_UNFINISHED, /* the input ended first */
    READ_NO_MEMORY
};

static const size_t kFirstCapacity = 8;

static int is_space(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

static int continues_atom(unsigned char c)
{
    return c == '!' || (c >= '#' && c <= '&') || (c >= '*' && c <= '~') || c >= 0x80;
}

static int is_escapable(unsigned char c)
{
    return c == '"' || c == '(' || c == ')' || c == '\'' || c == '\\';
}

/* The input ends at its length or at the first NUL, whichever comes first. */
static int at_end(const struct reader* r, size_t p)
{
    return p >= r->len || r->s[p] == '\0';
}

static unsigned char byte_at(const struct reader* r)
{
    return (unsigned char)r->s[r->pos];
}

static void consume(struct reader* r)
{
    if (r->s[r->pos] == '\n')
    {
        ++r->line;
    }
    ++r->pos;
}

static void put(struct sink* k, char c)
{
    if (k->out)
    {
        k->out[k->n] = c;
    }
    ++k->n;
}

/* A backslash before one of the escapable bytes stands for that byte. */
static int escape_here(const struct reader* r)
{
    return r->s[r->pos] == '\\' && !at_end(r, r->pos + 1) &&
           is_escapable((unsigned char)r->s[r->pos + 1]);
}

static void take_escape(struct reader* r, struct sink* k)
{
    put(k, r->s[r->pos + 1]);
    r->pos += 2;
}

/* An unquoted atom; with take_first its first byte belongs to it whatever it is. The white
 * space that ends it is consumed, any other terminator is left for the next token. */
static enum outcome walk_bare(struct reader* r, struct sink* k, int take_first)
{
    for (int first = take_first;; first = 0)
    {
        if (at_end(r, r->pos))
        {
            return READ_UNFINISHED;
        }
        if (escape_here(r))
        {
            take_escape(r, k);
            continue;
        }
        const unsigned char c = byte_at(r);
        if (!first && !continues_atom(c))
        {
            if (is_space(c))
            {
                consume(r);
            }
            return READ_DONE;
        }
        put(k, (char)c);
        consume(r);
    }
}

/* A double-quoted atom from its opening quote; with keep_quotes the quotes are part of the text. */
static enum outcome walk_quoted(struct reader* r, struct sink* k, int keep_quotes)
{
    if (keep_quotes)
    {
        put(k, '"');
    }
    consume(r);
    for (;;)
    {
        if (at_end(r, r->pos))
        {
            return READ_UNFINISHED;
        }
        if (escape_here(r))
        {
            take_escape(r, k);
            continue;
        }
        const char c = r->s[r->pos];
        consume(r);
        if (c == '"')
        {
            if (keep_quotes)
            {
                put(k, '"');
            }
            return READ_DONE;
        }
        put(k, c);
    }
}

/* Raw text from '(' to its matching ')' inclusive, as written. Parentheses inside double quotes
 * or after a backslash do not count; a backslash also keeps the next byte from closing quotes. */
static enum outcome walk_raw(struct reader* r, struct sink* k)
{
    size_t depth = 0;
    int quoted = 0;
    for (;;)
    {
        if (at_end(r, r->pos))
        {
            return READ_UNFINISHED;
        }
        const char c = r->s[r->pos];
        put(k, c);
        consume(r);
        if (c == '\\')
        {
            if (at_end(r, r->pos))
            {
                return READ_UNFINISHED;
            }
            put(k, r->s[r->pos]);
            consume(r);
        }
        else if (c == '"')
        {
            quoted = !quoted;
        }
        else if (!quoted && c == '(')
        {
            ++depth;
        }
        else if (!quoted && c == ')' && --depth == 0)
        {
            return READ_DONE;
        }
    }
}

/* The form after a single quote: quoted text with its quotes, a raw list, or an unquoted atom
 * that is empty when the next byte cannot continue one. */
static enum outcome walk_single_quoted(struct reader* r, struct sink* k)
{
    consume(r);
    if (at_end(r, r->pos))
    {
        return READ_UNFINISHED;
    }
    switch (byte_at(r))
    {
    case '"':
        return walk_quoted(r, k, 1);
    case '(':
        return walk_raw(r, k);
    default:
        return walk_bare(r, k, 0);
    }
}

static enum outcome walk_atom(struct reader* r, struct sink* k, atom_t* kind)
{
    switch (byte_at(r))
    {
    case '"':
        *kind = SEXP_DQUOTE;
        return walk_quoted(r, k, 0);
    case '\'':
        *kind = SEXP_SQUOTE;
        return walk_single_quoted(r, k);
    default:
        *kind = SEXP_BASIC;
        return walk_bare(r, k, 1);
    }
}

/* An atom's text lives in the same block, right behind the element: one allocation per element. */
static sexp_t* new_element(elt_t ty, size_t line, size_t text_size)
{
    sexp_t* e = (sexp_t*)malloc(sizeof(sexp_t) + text_size);
    if (e)
    {
        e->ty = ty;
        e->val = text_size ? (char*)(e + 1) : NULL;
        e->list = NULL;
        e->next = NULL;
        e->aty = SEXP_BASIC;
        e->line = line;
    }
    return e;
}

/* Reads the atom at the reader's position into *atom; the reader ends behind it. */
static enum outcome read_atom(struct reader* r, sexp_t** atom)
{
    const struct reader start = *r;
    struct sink measure = {NULL, 0};
    atom_t kind;
    const enum outcome walked = walk_atom(r, &measure, &kind);
    if (walked != READ_DONE)
    {
        return walked;
    }
    sexp_t* e = new_element(SEXP_VALUE, start.line, measure.n + 1);
    if (!e)
    {
        return READ_NO_MEMORY;
    }
    struct reader replay = start;
    struct sink copy = {e->val, 0};
    walk_atom(&replay, &copy, &kind);
    e->val[copy.n] = '\0';
    e->aty = kind;
    *atom = e;
    return READ_DONE;
}

/* Links e behind the last element of the innermost open list; a top-level element stands alone. */
static void append(pcont_t* cc, sexp_t* e)
{
    if (cc->depth == 0)
    {
        return;
    }
    struct sexp_frame* f = &cc->stack[cc->depth - 1];
    if (f->last)
    {
        f->last->next = e;
    }
    else
    {
        f->list->list = e;
    }
    f->last = e;
}

static int push_list(pcont_t* cc, sexp_t* list)
{
    if (cc->depth == cc->capacity)
    {
        const size_t capacity = cc->capacity ? cc->capacity * 2 : kFirstCapacity;
        struct sexp_frame* grown =
            (struct sexp_frame*)realloc(cc->stack, capacity * sizeof(struct sexp_frame));
        if (!grown)
        {
            return 0;
        }
        cc->stack = grown;
        cc->capacity = capacity;
    }
    append(cc, list);
    cc->stack[cc->depth].list = list;
    cc->stack[cc->depth].last = NULL;
    ++cc->depth;
    return 1;
}

/* Ends the continuation for good; the unfinished expression goes with it (every open list is
 * linked below the outermost one). */
static sexp_t* finish(pcont_t* cc, const struct reader* r, const char* complaint)
{
    if (cc->depth > 0)
    {
        destroy_sexp(cc->stack[0].list);
        cc->depth = 0;
    }
    cc->finished = 1;
    cc->pos = r->pos;
    cc->line = r->line;
    if (complaint)
    {
        fputs(complaint, stderr);
    }
    return NULL;
}

static sexp_t* hand_over(pcont_t* cc, const struct reader* r, sexp_t* e)
{
    cc->pos = r->pos;
    cc->line = r->line;
    return e;
}

static const char* const kBadlyFormed = "Badly formed s-expression.  Parser exiting.\n";
static const char* const kNoMemory = "Out of memory while reading an s-expression.\n";

/* Skips white space and comments; false when the input ends first. */
static int skip_blank(struct reader* r)
{
    while (!at_end(r, r->pos))
    {
        const unsigned char c = byte_at(r);
        if (c == ';')
        {
            while (!at_end(r, r->pos) && r->s[r->pos] != '\n')
            {
                consume(r);
            }
        }
        else if (!is_space(c))
        {
            return 1;
        }
        if (!at_end(r, r->pos))
        {
            consume(r);
        }
    }
    return 0;
}

pcont_t* init_continuation(const char* str)
{
    (void)str; /* every read passes the buffer again; only the position is kept here */
    pcont_t* cc = (pcont_t*)calloc(1, sizeof(pcont_t));
    if (cc)
    {
        cc->line = 1;
    }
    return cc;
}

sexp_t* iparse_sexp(const char* s, size_t len, pcont_t* cc)
{
    if (!s || !cc || cc->finished)
    {
        return NULL;
    }
    struct reader r = {s, len, cc->pos, cc->line};
    while (skip_blank(&r))
    {
        const unsigned char c = byte_at(&r);
        if (c == ')')
        {
            if (cc->depth == 0)
            {
                return finish(cc, &r, kBadlyFormed);
            }
            consume(&r);
            --cc->depth;
            if (cc->depth == 0)
            {
                return hand_over(cc, &r, cc->stack[0].list);
            }
        }
        else if (c == '(')
        {
            if (cc->depth == SEXP_MAX_DEPTH)
            {
                return finish(cc, &r, kBadlyFormed);
            }
            sexp_t* list = new_element(SEXP_LIST, r.line, 0);
            if (!list || !push_list(cc, list))
            {
                free(list);
                return finish(cc, &r, kNoMemory);
            }
            consume(&r);
        }
        else
        {
            sexp_t* atom = NULL;
            const enum outcome read = read_atom(&r, &atom);
            if (read != READ_DONE)
            {
                return finish(cc, &r, read == READ_NO_MEMORY ? kNoMemory : NULL);
            }
            if (cc->depth == 0)
            {
                return hand_over(cc, &r, atom);
            }
            append(cc, atom);
        }
    }
    return finish(cc, &r, NULL);
}

void destroy_sexp(sexp_t* e)
{
    /* Children move in behind their parent one at a time, so the whole tree is freed as one
     * chain without recursion, however deep or wide it is. */
    while (e)
    {
        if (e->list)
        {
            sexp_t* child = e->list;
            e->list = child->next;
            child->next = e->next;
            e->next = child;
            continue;
        }
        sexp_t* next = e->next;
        free(e);
        e = next;
    }
}

void destroy_continuation(pcont_t* cc)
{
    if (cc)
    {
        free(cc->stack);
        free(cc);
    }
}
