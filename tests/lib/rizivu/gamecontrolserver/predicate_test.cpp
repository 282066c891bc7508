/*
 * Checks how a Predicate's nested parameter list is searched and read. Fill parses a small bracket
 * notation into a ParameterList, Make wraps that list in a named Predicate, and At places an
 * iterator on one top-level entry. The tests then cover name lookup with FindParameter and the
 * ParameterName functor, typed reads with AdvanceValue and GetValue, iterator end and equality
 * rules, stepping into sub-lists with DescentList, and PredicateList growth and clearing. Each
 * test builds its own predicates, so no state carries from one test to the next.
 */
#include <rizivu/gamecontrolserver/predicate.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace
{

using dazozoziz::ParameterList;
using rizivu::Predicate;
using rizivu::PredicateList;

// Fills list from text such as "(B 1) (C 2)": blanks separate atoms, parentheses nest lists, and
// every atom is stored as text, as the message parser stores it.
size_t Fill(ParameterList& list, const std::string& text, size_t pos = 0)
{
    // Recursive: each call fills one list and returns the position just past that list's ')'. For
    // "(B 1) (C 2)", '(' at 0 recurses at 1, which reads "B" and "1", meets ')' at 4 and returns
    // 5; the outer call skips the blank and recurses again at 7.
    while (pos < text.size())
    {
        const char c = text[pos];
        if (c == ' ')
        {
            ++pos;
        }
        else if (c == '(')
        {
            // The nested call fills the new sub-list and hands back where the outer list resumes;
            // with no closing ')' it runs to the end and returns text.size().
            pos = Fill(list.AddList(), text, pos + 1);
        }
        else if (c == ')')
        {
            // Moves past the ')' so the caller continues after it; at the top level an unmatched
            // ')' ends the fill there.
            return pos + 1;
        }
        else
        {
            // When the atom runs to the end of the text, end is npos and substr takes the rest of
            // the string.
            const size_t end = text.find_first_of(" ()", pos);
            list.AddValue(text.substr(pos, end - pos));
            // npos is mapped to text.size() so the loop ends instead of wrapping the position.
            pos = end == std::string::npos ? text.size() : end;
        }
    }
    return pos;
}

Predicate Make(const std::string& name, const std::string& parameters)
{
    Predicate predicate;
    predicate.name = name;
    Fill(predicate.parameter, parameters);
    return predicate;
}

// Builds an iterator over the top-level list that stands on the entry at index.
Predicate::Iterator At(const Predicate& predicate, int index)
{
    return Predicate::Iterator(predicate.parameter, predicate.parameter[index]);
}

// The B case starts on entry 1 and still finds B, so the search does not begin at the iterator.
// Other cases show the match is exact and case-sensitive, bare atoms are skipped, the first list
// with the name decides even when no value follows it, and a list whose first entry is itself a
// list matches the empty name.
TEST(PredicateTest, FindParameterSearchesTheWholeListForTheFirstNamedList)
{
    struct Case
    {
        std::string parameters;
        int start; // entry the iterator stands on
        std::string name;
        bool found;
        std::string value; // first value of the list found
    };
    const Case cases[] = {
        {"(B 1) (C 2)", 1, "B", true, "1"},
        {"(B 1) (C 2)", 2, "C", true, "2"},
        {"(a) (a 5)", 0, "a", false, ""},
        {"(A 5)", 0, "a", false, ""},
        {"(ab 5)", 0, "a", false, ""},
        {"a (a 5)", 0, "a", true, "5"},
        {"() (x 1)", 0, "", false, ""},
        {"(a 1)", 0, "", false, ""},
        {"((a) 1)", 0, "", true, "1"},
        {"", 0, "a", false, ""},
    };
    for (const Case& c : cases)
    {
        const Predicate predicate = Make("P", c.parameters);
        Predicate::Iterator iter = At(predicate, c.start);
        const Predicate::Iterator before = iter;
        // The test expects FindParameter to report success only when a value follows the name.
        ASSERT_EQ(predicate.FindParameter(iter, c.name), c.found) << c.parameters << " " << c.name;
        if (!c.found)
        {
            // A failed lookup must leave the iterator where it was.
            EXPECT_TRUE(iter == before) << c.parameters;
            continue;
        }
        std::string value;
        // After a hit, the iterator stands so that the next read yields the first value after the
        // name.
        EXPECT_TRUE(predicate.AdvanceValue(iter, value));
        EXPECT_EQ(value, c.value) << c.parameters;
    }
}

// The first entry is compared in text form, so the int 5 matches "5" and the float 2.5 matches
// "2.5"; a plain value or an empty list never matches, not even the empty name.
TEST(PredicateTest, NameTestReadsTheFirstEntryAsText)
{
    ParameterList list;
    list.AddList().AddValue(5);
    ParameterList& floatNamed = list.AddList();
    floatNamed.AddValue(2.5f);
    floatNamed.AddValue(std::string("x"));
    list.AddValue(std::string("5"));

    const rizivu::ParameterName named;
    EXPECT_TRUE(named(*list[0], "5"));
    EXPECT_TRUE(named(*list[1], "2.5"));
    EXPECT_FALSE(named(*list[2], "5")); // a value, not a list
    EXPECT_FALSE(named(ParameterList().AddList(), ""));
}

TEST(PredicateTest, NamedListsAreReadValueByValue)
{
    // Fill stores every atom as text, so the float reads below convert "1", "2" and "3".
    const Predicate gyr = Make("GYR", "(n N) (rt 1 2 3)");
    Predicate::Iterator iter(gyr);
    ASSERT_TRUE(gyr.FindParameter(iter, "rt"));
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(gyr.AdvanceValue(iter, x));
    EXPECT_TRUE(gyr.AdvanceValue(iter, y));
    EXPECT_TRUE(gyr.AdvanceValue(iter, z));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(z, 3.0f);
    // After the third read the iterator is at the end of the rt list, and a further read fails.
    EXPECT_TRUE(iter == iter.end());
    EXPECT_FALSE(gyr.AdvanceValue(iter, x));

    // by name: AdvanceValue ends inside the list, GetValue leaves the caller where it was
    Predicate::Iterator walker(gyr);
    std::string n;
    // The named form finds rt and reads its first value, leaving walker inside rt, so the next
    // plain read gives 2.
    EXPECT_TRUE(gyr.AdvanceValue(walker, "rt", x));
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(gyr.AdvanceValue(walker, y));
    EXPECT_EQ(y, 2.0f);
    EXPECT_FALSE(gyr.AdvanceValue(walker, "n", n)); // searches the rt list now

    // GetValue takes the iterator by const and works on its own copy, so repeated reads return the
    // same value and top stays on the first entry.
    const Predicate::Iterator top(gyr);
    std::string first, second;
    EXPECT_TRUE(gyr.GetValue(top, "n", first));
    EXPECT_TRUE(gyr.GetValue(top, "n", second));
    EXPECT_EQ(first, "N");
    EXPECT_EQ(second, "N");
    EXPECT_TRUE(top == Predicate::Iterator(gyr));
    EXPECT_FALSE(gyr.GetValue(top, "missing", first));

    float now = 0;
    const Predicate time = Make("time", "(now 12.5)");
    // The text "12.5" converts to the float 12.5.
    EXPECT_TRUE(time.GetValue(time.begin(), "now", now));
    EXPECT_EQ(now, 12.5f);
}

TEST(PredicateTest, IteratorStaysAtTheEndAndComparesListAndPosition)
{
    // A default iterator belongs to the shared nullParamList and is already at its end.
    Predicate::Iterator standalone;
    EXPECT_TRUE(standalone == standalone.end());
    ++standalone;
    EXPECT_TRUE(standalone == standalone.end());
    EXPECT_EQ(standalone.GetList(), &Predicate::nullParamList());
    EXPECT_TRUE((*standalone).empty());

    const Predicate a1 = Make("a", "1");
    Predicate::Iterator iter = a1.begin();
    EXPECT_TRUE(iter != iter.end());
    // The list holds one entry, so the first increment reaches the end and the next two leave it
    // there.
    ++iter;
    ++iter;
    ++iter;
    EXPECT_TRUE(iter == iter.end());
    EXPECT_TRUE((*iter).empty());
    std::string text;
    int number = 0;
    // Reads at the end fail.
    EXPECT_FALSE(a1.GetValue(iter, text));
    EXPECT_FALSE(a1.AdvanceValue(iter, number));
    // begin() goes back to the start of the list the iterator walks.
    EXPECT_TRUE(iter.begin() == a1.begin());

    const ParameterList empty1;
    const ParameterList empty2;
    // Equality compares the list as well as the position: two distinct empty lists give unequal
    // iterators even though both are at their end.
    EXPECT_TRUE(Predicate::Iterator(empty1) != Predicate::Iterator(empty2));
    EXPECT_TRUE(Predicate::Iterator(empty1) == Predicate::Iterator(empty1).end());
}

TEST(PredicateTest, DescentListStepsOnlyIntoNestedLists)
{
    const Predicate see = Make("See", "x (B (pol 1 2 3)) (F1L (pol 4 5 6))");
    Predicate::Iterator iter = see.begin();
    const Predicate::Iterator onText = iter;
    // DescentList moves only into a nested list; on an atom or at the end it returns false and
    // leaves the iterator alone.
    EXPECT_FALSE(see.DescentList(iter));
    EXPECT_TRUE(iter == onText);

    Predicate::Iterator atEnd = iter.end();
    EXPECT_FALSE(see.DescentList(atEnd));
    EXPECT_TRUE(atEnd == iter.end());

    // the vision walk: step into each object, read its name, find its sub-lists by name
    std::string names;
    float distance = 0;
    // Starts at the second entry, skipping the bare atom x.
    for (++iter; iter != iter.end(); ++iter)
    {
        // The copy steps into the object, so the outer iter keeps its place in the top-level list.
        Predicate::Iterator object = iter;
        ASSERT_TRUE(see.DescentList(object));
        std::string name;
        EXPECT_TRUE(see.AdvanceValue(object, name));
        ASSERT_TRUE(see.FindParameter(object, "pol"));
        // Reads the first value of pol: 1 for B and 4 for F1L.
        EXPECT_TRUE(see.AdvanceValue(object, distance));
        // The cast keeps to_string from printing "1.000000".
        names += name + "=" + std::to_string(static_cast<int>(distance)) + " ";
    }
    EXPECT_EQ(names, "B=1 F1L=4 ");
}

TEST(PredicateTest, PredicateListAddsEmptyPredicatesAndClears)
{
    PredicateList list;
    EXPECT_EQ(list.GetSize(), 0);
    // AddPredicate appends an empty predicate and returns a reference to it.
    Predicate& first = list.AddPredicate();
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(first.name, "");
    EXPECT_TRUE(first.parameter.IsEmpty());
    first.name = "a";
    list.AddPredicate().name = "b";
    // The reference taken before the second add still names the first predicate.
    EXPECT_EQ(first.name, "a"); // still the first one
    std::string order;
    for (const Predicate& predicate : list)
    {
        order += predicate.name;
    }
    // Iteration follows the order of insertion.
    EXPECT_EQ(order, "ab");
    list.Clear();
    EXPECT_EQ(list.GetSize(), 0);
    EXPECT_TRUE(list.begin() == list.end());
}

} // namespace
