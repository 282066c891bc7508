/*
 * Tests how a ParameterList of boost::any elements turns the elements at an iterator into typed
 * targets, how far the iterator moves, and how the list is indexed, trimmed and copied. Each
 * conversion case is a table row: the helpers build the stored values, the C++ type of the
 * expected value picks the target through CheckAs, and Check runs both the peeking GetValue and
 * the advancing AdvanceValue on a fresh list. Every target starts from a Sentinel value, so a
 * failed read shows as a target left untouched and an iterator left in place.
 */
#include <dazozoziz/parameterlist.h>

#include <zoro/matrix.h>
#include <zoro/vector2.h>
#include <zoro/vector3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using dazozoziz::ParameterList;
// AdvanceValue takes this iterator by reference and moves it past what it consumed.
typedef ParameterList::TVector::const_iterator ConstIter;
// The plain base vector types: a stored base vector converts as one element, while a stored
// zoro::Vector3f, the derived type, is rejected (see the derived vector row).
typedef zoro::TVector<float, 3, zoro::Vector3f> Vector3Base;
typedef zoro::TVector<float, 2, zoro::Vector2f> Vector2Base;

// The script-call conversion stores writable character pointers into script strings; the pool
// keeps their texts alive for the whole run.
boost::any Chars(const char* text)
{
    // A deque, because emplace_back on it never moves existing elements, so char pointers handed
    // out earlier stay valid as later texts are added; nothing is ever removed.
    static std::deque<std::string> pool;
    pool.emplace_back(text);
    // The any holds a char* into the string's own buffer, unlike the std::string values that
    // Strings makes, so both text kinds get exercised.
    return boost::any(&pool.back()[0]);
}

// Copies straight into matrix.m in the order given, so at most sixteen values may be passed.
zoro::Matrix MatrixOf(std::initializer_list<float> storageOrder)
{
    zoro::Matrix matrix;
    std::copy(storageOrder.begin(), storageOrder.end(), matrix.m);
    return matrix;
}

std::vector<boost::any> Texts(std::initializer_list<const char*> texts)
{
    std::vector<boost::any> values;
    for (const char* text : texts)
    {
        values.push_back(Chars(text));
    }
    return values;
}

// Both ends inclusive, each as a decimal std::string: Numbers(1, 5) gives the five texts 1 to 5.
std::vector<boost::any> Numbers(int from, int to)
{
    std::vector<boost::any> values;
    for (int i = from; i <= to; ++i)
    {
        values.push_back(std::to_string(i));
    }
    return values;
}

std::vector<boost::any> Strings(std::initializer_list<const char*> texts)
{
    std::vector<boost::any> values;
    for (const char* text : texts)
    {
        values.push_back(std::string(text));
    }
    return values;
}

// Failed reads must leave the target exactly as it was: each target starts from this value.
template <typename T> T Sentinel();
template <> float Sentinel<float>()
{
    return 123.25f;
}
template <> double Sentinel<double>()
{
    return 123.25;
}
template <> int Sentinel<int>()
{
    return 12345;
}
template <> unsigned int Sentinel<unsigned int>()
{
    return 12345u;
}
template <> bool Sentinel<bool>()
{
    return true;
}
template <> std::string Sentinel<std::string>()
{
    return "untouched";
}
template <> zoro::Vector3f Sentinel<zoro::Vector3f>()
{
    return zoro::Vector3f(9, 9, 9);
}
template <> zoro::Vector2f Sentinel<zoro::Vector2f>()
{
    return zoro::Vector2f(9, 9);
}
template <> zoro::Matrix Sentinel<zoro::Matrix>()
{
    zoro::Matrix matrix;
    // All sixteen elements are 7, so a read that fails after writing only some elements still
    // shows as a mismatch.
    std::fill(matrix.m, matrix.m + 16, 7.0f);
    return matrix;
}

template <typename T> void ExpectSame(const T& actual, const T& expected)
{
    EXPECT_EQ(actual, expected);
}
template <> void ExpectSame(const float& actual, const float& expected)
{
    EXPECT_FLOAT_EQ(actual, expected);
}
template <> void ExpectSame(const zoro::Matrix& actual, const zoro::Matrix& expected)
{
    // Element-wise with an absolute tolerance, because matrices built from angles in degrees carry
    // rounding in entries that should be exactly 0 or 1.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-6) << "element " << i;
    }
}

struct Case
{
    const char* name;
    std::vector<boost::any> values;
    boost::any expected; // the target type, and its value when the read succeeds
    int consumed;        // 0: the read fails
};

template <typename T> void Check(const Case& c, const ParameterList& list)
{
    // GetValue gets the const start, so only AdvanceValue can show how far a read went.
    const ConstIter start = list.begin();

    T peeked = Sentinel<T>();
    const bool peekedOk = list.GetValue(start, peeked);

    ConstIter iter = start;
    T value = Sentinel<T>();
    const bool ok = list.AdvanceValue(iter, value);

    EXPECT_EQ(peekedOk, ok);
    // Stops here on a wrong success or failure, so the value checks below do not add misleading
    // mismatches.
    ASSERT_EQ(ok, c.consumed > 0);
    EXPECT_EQ(iter - start, c.consumed);
    // On success c.expected holds a T, which CheckAs made sure of before calling; on failure the
    // target must still hold the sentinel, e.g. 12345 for int.
    const T& expected = ok ? *boost::any_cast<T>(&c.expected) : Sentinel<T>();
    ExpectSame(value, expected);
    ExpectSame(peeked, expected);
}

template <typename... T> bool CheckAs(const Case& c, const ParameterList& list)
{
    // A fold over ||: it tries the listed types in order, runs Check for the first equal to the
    // type in c.expected and stops; if none matches it returns false, which the caller asserts on,
    // so a row whose expected value has an unlisted type cannot pass silently.
    return ((c.expected.type() == typeid(T) ? (Check<T>(c, list), true) : false) || ...);
}

// 0.25 is exact in float, so the float-to-double row can demand exactly 0.25.
const float gQuarter = 0.25f;

TEST(ParameterListTest, AdvanceValueConvertsExactKindsInOrder)
{
    // The type of each expected literal chooses the target: 2 is int, 0u unsigned, 0.0f float, 0.1
    // double, std::string(...) string. INT_MIN is written -2147483647 - 1 so that it stays an int.
    // In a row with consumed 0 the expected value only names the type. Example: text 2.9 as int
    // stores a char* 2.9, yields 2 and moves one element.
    const Case cases[] = {
        // Integers: never from a stored fraction; text truncates toward zero and saturates.
        {"text 2.9 as int", Texts({"2.9"}), 2, 1},
        {"text -2.9 as int", Strings({"-2.9"}), -2, 1},
        {"float as int", {2.5f}, 0, 0},
        {"double as int", {2.5}, 0, 0},
        {"unsigned as int keeps the bits", {2147483648u}, -2147483647 - 1, 1},
        {"text 1e30 as int", Strings({"1e30"}), 2147483647, 1},
        {"text -1e30 as int", Strings({"-1e30"}), -2147483647 - 1, 1},
        {"text nan as int", Strings({"nan"}), 0, 0},
        {"text inf as int", Texts({"inf"}), 0, 0},
        {"bool as int", {true}, 0, 0},
        {"text -1 as unsigned", Strings({"-1"}), 4294967295u, 1},
        {"text 4294967296 as unsigned", Strings({"4294967296"}), 0u, 1},
        {"text 1e30 as unsigned", Strings({"1e30"}), 4294967295u, 1},
        {"text -1e30 as unsigned", Strings({"-1e30"}), 0u, 1},
        {"text nan as unsigned", Strings({"nan"}), 0u, 0},
        {"int -1 as unsigned", {-1}, 4294967295u, 1},
        {"float as unsigned", {1.0f}, 0u, 0},
        // Floating point: widened, rounded or parsed from the leading number of a text.
        {"int as float", {7}, 7.0f, 1},
        {"double as float", {0.1}, 0.1f, 1},
        {"text abc as float", Strings({"abc"}), 0.0f, 1},
        {"text 1.5m as float", Texts({"1.5m"}), 1.5f, 1},
        {"text with blanks as float", Strings({"  -3.5e1x"}), -35.0f, 1},
        {"bool as float", {false}, 0.0f, 0},
        {"unsigned as float", {1u}, 0.0f, 0},
        {"float as double", {gQuarter}, 0.25, 1},
        {"text as double", Strings({"0.1"}), 0.1, 1},
        {"nested list as float", {ParameterList()}, 0.0f, 0},
        // Booleans: from int, and from exactly the words true and false.
        {"int 0 as bool", {0}, false, 1},
        {"int -3 as bool", {-3}, true, 1},
        {"bool as bool", {false}, false, 1},
        {"text true as bool", {Chars("true"), std::string("false")}, true, 1},
        {"text false as bool", Strings({"false"}), false, 1},
        {"text TRUE as bool", Strings({"TRUE"}), false, 0},
        {"text 1 as bool", {Chars("1")}, false, 0},
        {"float as bool", {1.0f}, false, 0},
        // Strings: texts copied, numbers formatted with six significant digits.
        {"int as string", {-7}, std::string("-7"), 1},
        {"float 0.1 as string", {0.1f}, std::string("0.1"), 1},
        {"float pi as string", {3.14159274f}, std::string("3.14159"), 1},
        {"float 100 as string", {100.0f}, std::string("100"), 1},
        {"double 1e6 as string", {1e6}, std::string("1e+06"), 1},
        {"double 1e-5 as string", {0.00001}, std::string("1e-05"), 1},
        {"char pointer as string", {Chars("hello")}, std::string("hello"), 1},
        {"string as string", Strings({"a b"}), std::string("a b"), 1},
        {"bool as string", {true}, std::string(), 0},
        {"unsigned as string", {3u}, std::string(), 0},
        // Vectors: one whole base vector, else all components read as floats, or nothing.
        {"three texts as Vector3f", Strings({"1", "2", "3", "4"}), zoro::Vector3f(1, 2, 3), 3},
        {"mixed kinds as Vector3f", {1, Chars("2.5"), Chars("3")}, zoro::Vector3f(1, 2.5f, 3), 3},
        {"two values as Vector3f", {1.0f, 2.0f}, Sentinel<zoro::Vector3f>(), 0},
        {"bad component as Vector3f", {1.0f, true, 2.0f}, Sentinel<zoro::Vector3f>(), 0},
        {"base vector as Vector3f",
         {Vector3Base(zoro::Vector3f(4, 5, 6))},
         zoro::Vector3f(4, 5, 6),
         1},
        {"derived vector as Vector3f", {zoro::Vector3f(4, 5, 6)}, Sentinel<zoro::Vector3f>(), 0},
        {"two texts as Vector2f", Strings({"1", "-2"}), zoro::Vector2f(1, -2), 2},
        {"base vector as Vector2f", {Vector2Base(zoro::Vector2f(3, 4))}, zoro::Vector2f(3, 4), 1},
        {"one value as Vector2f", {1}, Sentinel<zoro::Vector2f>(), 0},
        // Matrices: whole, sixteen values in storage order, or position and rotation in degrees.
        {"sixteen texts", Numbers(1, 16),
         MatrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 16},
        {"seventeen texts", Numbers(1, 17),
         MatrixOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 16},
        {"whole matrix",
         {MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
         MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}),
         1},
        {"five values", Numbers(1, 5), Sentinel<zoro::Matrix>(), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParameterList list;
        for (const boost::any& value : c.values)
        {
            list.AddValue(value);
        }
        ASSERT_TRUE((CheckAs<float, double, int, unsigned int, bool, std::string, zoro::Vector3f,
                             zoro::Vector2f, zoro::Matrix>(c, list)));
    }
}

TEST(ParameterListTest, MatrixFromPositionAndRotationAppliesXThenYThenZ)
{
    struct MatrixCase
    {
        std::vector<boost::any> values;
        zoro::Matrix expected;
        int consumed;
    };
    // Each row is position x, y, z then rotation about x, y, z in degrees; in storage order
    // m[0..3] is the image of the x axis, m[4..7] of y, m[8..11] of z and m[12..14] the position.
    // Row one: Rz(90) sends x to (0, 1, 0) and y to (-1, 0, 0), with 4, 5, 6 in m[12..14].
    const MatrixCase cases[] = {
        // Rz(90): the x axis turns into y.
        {{4, 5, 6, 0, 0, 90}, MatrixOf({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1}), 6},
        // Rx(90)·Rz(90); the other order would map x onto y instead of z.
        {{0, 0, 0, 90, 0, 90}, MatrixOf({0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}), 6},
        // Rx(90)·Ry(90).
        {{0, 0, 0, 90, 90, 0}, MatrixOf({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), 6},
        // Whole vectors count as one element each; ten plain values still give position and
        // rotation.
        {{Vector3Base(zoro::Vector3f(1, 2, 3)), Vector3Base(zoro::Vector3f(0, 0, 0)), 1},
         MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}),
         2},
        {std::vector<boost::any>(10, boost::any(0.0f)),
         MatrixOf({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), 6},
    };
    for (const MatrixCase& c : cases)
    {
        ParameterList list;
        for (const boost::any& value : c.values)
        {
            list.AddValue(value);
        }
        ConstIter iter = list.begin();
        zoro::Matrix matrix = Sentinel<zoro::Matrix>();
        ASSERT_TRUE(list.AdvanceValue(iter, matrix));
        // The distance counts elements, not values: two whole vectors count two, and the trailing
        // 1 is left unread.
        EXPECT_EQ(iter - list.begin(), c.consumed);
        ExpectSame(matrix, c.expected);
    }
}

// Each type gets its own immediately called lambda, run in order by the comma fold, and all share
// iter; a read that moved it is reported against start.
template <typename... T> void ExpectEveryTargetFails(const ParameterList& list, ConstIter iter)
{
    const ConstIter start = iter;
    (
        (void)[&] {
            T value = Sentinel<T>();
            EXPECT_FALSE(list.AdvanceValue(iter, value)) << typeid(T).name();
            EXPECT_TRUE(iter == start) << typeid(T).name();
        }(),
        ...);
}

TEST(ParameterListTest, EndAndEmptyElementsFailForEveryTarget)
{
    ParameterList list;
    ExpectEveryTargetFails<float, double, int, unsigned int, bool, std::string, zoro::Vector3f,
                           zoro::Vector2f, zoro::Matrix>(list, list.end());
    // An empty any in front: reads from begin must fail on it even with three floats behind it,
    // and reads from end fail for lack of elements.
    list.AddValue(boost::any());
    list.AddValue(1.0f);
    list.AddValue(2.0f);
    list.AddValue(3.0f);
    ExpectEveryTargetFails<float, double, int, unsigned int, bool, std::string, zoro::Vector3f,
                           zoro::Vector2f, zoro::Matrix>(list, list.begin());
    ExpectEveryTargetFails<float, double, int, unsigned int, bool, std::string, zoro::Vector3f,
                           zoro::Vector2f, zoro::Matrix>(list, list.end());
}

TEST(ParameterListTest, IndexingAndRemovalStayInsideTheList)
{
    ParameterList list;
    const ParameterList& constList = list;
    // Popping an empty list must do nothing and leave it empty.
    list.Pop_Front();
    list.Pop_Back();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_TRUE(constList[0] == constList.end());

    for (int i = 0; i < 3; ++i)
    {
        list.AddValue(i);
    }
    // -1 and the size are both out of range, through the const and the non-const operator alike.
    EXPECT_TRUE(constList[-1] == constList.end());
    EXPECT_TRUE(constList[list.GetSize()] == constList.end());
    EXPECT_TRUE(list[-1] == list.end());
    EXPECT_TRUE(list[3] == list.end());
    EXPECT_EQ(*boost::any_cast<int>(&*constList[2]), 2);

    list.Pop_Front();
    list.Pop_Back();
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(*boost::any_cast<int>(&*list.begin()), 1);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(ParameterListTest, NestedListsAreFilledInPlaceAndCopiedDeeply)
{
    ParameterList outer;
    outer.AddValue(std::string("pos"));
    // AddValue through nested lands inside outer, because AddList hands back the list already
    // stored as outer's element, so outer counts two elements.
    ParameterList& nested = outer.AddList();
    nested.AddValue(1.5f);
    nested.AddValue(std::string("x"));
    ASSERT_EQ(outer.GetSize(), 2);

    // Copied before the original changes below, to show the copy owns its nested list.
    ParameterList copy(outer);
    const ParameterList* inner = boost::any_cast<ParameterList>(&*outer[1]);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetSize(), 2);
    float value = 0;
    EXPECT_TRUE(inner->GetValue(inner->begin(), value));
    EXPECT_EQ(value, 1.5f);

    // Clearing outer's nested list must leave copy's at two elements, which holds only if the copy
    // is deep.
    boost::any_cast<ParameterList>(&*outer[1])->Clear();
    const ParameterList* copied = boost::any_cast<ParameterList>(&*copy[1]);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetSize(), 2);

    ParameterList assigned;
    assigned = copy;
    EXPECT_EQ(boost::any_cast<ParameterList>(&*assigned[1])->GetSize(), 2);
}

} // namespace
