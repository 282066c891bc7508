#pragma once
/*
 * sexp: incremental s-expression reader, callable from C and C++.
 *
 * Map:
 *   sexp_t   one element: an atom (SEXP_VALUE, text in val) or a list (SEXP_LIST, first child in
 *            list); siblings are chained through next. Every element records the line of its
 *            first byte.
 *   pcont_t  a continuation over one buffer: the reading position, the line reached and the
 *            lists still open. Created by init_continuation, freed by destroy_continuation.
 *
 * Ownership: each tree returned by iparse_sexp belongs to the caller, who frees it with
 * destroy_sexp; trees do not depend on their continuation and may outlive it. The reader never
 * writes to the buffer and never reads at or past the length given, nor past the first NUL byte.
 * Nesting is bounded by SEXP_MAX_DEPTH, so consumers may walk a tree recursively.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Open lists allowed at once; one more is rejected as badly formed. */
#define SEXP_MAX_DEPTH 512

typedef enum
{
    SEXP_VALUE,
    SEXP_LIST
} elt_t;

/* How an atom was written. */
typedef enum
{
    SEXP_BASIC,  /* unquoted; also the kind of every list */
    SEXP_SQUOTE, /* after a single quote */
    SEXP_DQUOTE  /* in double quotes, which val does not include */
} atom_t;

typedef struct elt
{
    elt_t ty;
    char* val;         /* atom text, NUL-terminated, never NULL for atoms; NULL for lists */
    struct elt* list;  /* first element of a list */
    struct elt* next;  /* next element at the same level */
    atom_t aty;
    size_t line;       /* line of the element's first byte, counted from 1 */
} sexp_t;

struct sexp_frame;

typedef struct pcont
{
    size_t line; /* 1 plus the line ends consumed so far */

    /* Reading state; only the functions below touch it. */
    size_t pos;               /* bytes consumed */
    int finished;             /* the input ended or was rejected: every later read gives NULL */
    struct sexp_frame* stack; /* open lists, outermost first */
    size_t depth;             /* open lists */
    size_t capacity;          /* frames allocated in stack */
} pcont_t;

/* A continuation that starts at the first byte of str; NULL only when memory runs out. */
pcont_t* init_continuation(const char* str);

/*
 * The next complete top-level expression of the len bytes at s, which must be the same buffer
 * and length on every call with cc. NULL when the input is used up or ends inside an
 * expression (silently), when a ')' closes no list or lists nest too deep (one line on
 * standard error), and on every call after that.
 */
sexp_t* iparse_sexp(const char* s, size_t len, pcont_t* cc);

/* Frees e, its list and its next chain; NULL does nothing. */
void destroy_sexp(sexp_t* e);

/* Frees cc; NULL does nothing. A read that does not complete an expression frees what it had
 * built before it returns, so a continuation holds no elements between calls. */
void destroy_continuation(pcont_t* cc);

#ifdef __cplusplus
}
#endif
