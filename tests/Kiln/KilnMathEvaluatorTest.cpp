/*
 * Pins down how text expressions with named parameters are evaluated, both for sound input and for
 * broken input. An expression is turned into postfix order and then reduced to a value, which is
 * returned as text and can also be asked for as an integer or a boolean. Errors come back through
 * an optional string beside the value, so a broken expression still yields a result. Limits on
 * nesting and on total work make self-referring parameters and very long input end with an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "Kiln/KilnMathEvaluator.h"

using Kiln::String;

namespace {

// The values show the ways a name is resolved: "$y" gives the text "$x+1", while "@y" evaluates it
// to 5. A bare paramA is evaluated to 6, a bare tier gives its text "1+1", and a bare word stays
// as it is.
const KilnMathEvaluator::Params kParams = {
    {"x", "4"}, {"y", "$x+1"}, {"paramA", "2*3"}, {"tier", "1+1"}, {"word", "hello"},
};

// An expression with the exact text it must give. Arithmetic is on 32-bit integers: 7/2 truncates
// to 3, 2147483647+1 wraps around, and the lowest value divided by -1 gives itself. "^" and "%"
// are accepted but yield 0, and a text operand counts as 0, so abc+1 is 1.
struct EvalCase {
    const char* expression;
    const char* result;
};

// Well-formed expressions: no error is reported for any of them.
const EvalCase kWellFormed[] = {
    {"2+3*4", "14"},
    {"(2+3)*4", "20"},
    {"10 - 2 - 3", "5"},
    {"7/2", "3"},
    {"0-7", "-7"},
    {"1 == 1", "true"},
    {"1 == 2", "false"},
    {"'a b' == 'a b'", "true"},
    {"'a b'", "a b"},
    {"$x*2", "8"},
    {"@y", "5"},
    {"$y", "$x+1"},
    {"paramA", "6"},
    {"paramA*paramA", "36"},
    {"tier", "1+1"},
    {"word", "word"},
    {"$word", "hello"},
    {"2147483647+1", "-2147483648"},
    {"0-2147483647-1", "-2147483648"},
    {"(0-2147483647-1)/(0-1)", "-2147483648"},
    {"2^3", "0"},
    {"2 % 3", "0"},
    {"((((1))))+(((2)))", "3"},
    {"abc+1", "1"},
};

TEST(MathEvaluator, WellFormedExpressions)
{
    for (const EvalCase& c : kWellFormed) {
        SCOPED_TRACE(c.expression);
        String error;
        EXPECT_STREQ(KilnMathEvaluator::EvaluateParam(kParams, c.expression, &error).c_str(), c.result);
        EXPECT_TRUE(error.isEmpty()) << error.c_str();
    }
}

TEST(MathEvaluator, TypedResults)
{
    EXPECT_EQ(KilnMathEvaluator::EvaluateParamAsInt(kParams, "$x*2"), 8);
    // Text that is not a number gives 0 as an integer.
    EXPECT_EQ(KilnMathEvaluator::EvaluateParamAsInt(kParams, "word"), 0);
    EXPECT_TRUE(KilnMathEvaluator::EvaluateParamAsBool(kParams, "'on' == 'on'"));
    EXPECT_FALSE(KilnMathEvaluator::EvaluateParamAsBool(kParams, "'on' == 'off'"));
    EXPECT_STREQ(KilnMathEvaluator::EvaluateParamAsStr(kParams, "@y").c_str(), "5");
}

TEST(MathEvaluator, ApostropheRightAfterAnOperatorJoinsIt)
{
    // "=='" is one token: not an operator, so no comparison is made.
    const std::vector<String> postfix = KilnMathEvaluator::InfixToPostfix("'a' =='a'");
    // The size is asserted first because the next line reads the third element.
    ASSERT_EQ(postfix.size(), 3u);
    EXPECT_STREQ(postfix[2].c_str(), "=='");
    EXPECT_FALSE(KilnMathEvaluator::EvaluateParamAsBool(kParams, "'a' =='a'"));
}

TEST(MathEvaluator, PostfixOrderAndPriorities)
{
    // "*" binds tighter than "+", and "==" loosest of all, so both sides are complete before they
    // are compared. The parentheses vanish from the output; their effect remains in "7 4 1 - -",
    // which stands for 7-(4-1).
    const std::vector<String> postfix = KilnMathEvaluator::InfixToPostfix("1+2*3==7-(4-1)");
    std::string joined;
    for (const String& t : postfix)
        joined += std::string(t.c_str()) + " ";
    EXPECT_EQ(joined, "1 2 3 * + 7 4 1 - - == ");
    // "^" groups from the right.
    joined.clear();
    // "a b c ^ ^" means a^(b^c); grouping from the left would give "a b ^ c ^".
    for (const String& t : KilnMathEvaluator::InfixToPostfix("a^b^c"))
        joined += std::string(t.c_str()) + " ";
    EXPECT_EQ(joined, "a b c ^ ^ ");
    EXPECT_TRUE(KilnMathEvaluator::IsOperator("+"));
    EXPECT_TRUE(KilnMathEvaluator::IsOperator("=="));
    EXPECT_FALSE(KilnMathEvaluator::IsOperator("+-"));
    EXPECT_FALSE(KilnMathEvaluator::IsOperator("a"));
    EXPECT_EQ(KilnMathEvaluator::GetPriority("("), 0);
}

// Both the value and the error are checked, since evaluation goes on after an error where it can.
// A missing operand counts as 0: "1+" gives 1, and "-7" gives 0-7 = -7 together with its error.
struct MalformedCase {
    const char* expression;
    const char* result;  // nullptr: any value
    const char* error;   // a piece of the reported error
};

const MalformedCase kMalformed[] = {
    {"", "", "empty"},
    {"   ", "", "empty"},
    {"5/0", "0", "division by zero"},
    {"(1+2", "3", "unclosed"},
    {"1+2)", "3", "unbalanced ')'"},
    {")(", nullptr, "unbalanced"},
    {"1+", "1", "missing operand"},
    {"*", "0", "missing operand"},
    {"-7", "-7", "missing operand"},
    {"'abc", "'abc", "unterminated quote"},
    {"$nothing", "$nothing", "unknown parameter"},
    {"@nothing+1", "1", "unknown parameter"},
    {"@loop", nullptr, "nested deeper"},
    {"paramSelf", nullptr, "nested deeper"},
    {"paramTwice", nullptr, "nested deeper"},
};

TEST(MathEvaluator, MalformedInputGivesAnErrorAndEnds)
{
    // Works on a copy, because kParams is shared with the other tests. The entries added refer to
    // themselves, through "@", by their bare name and twice in one expression.
    KilnMathEvaluator::Params params = kParams;
    params["loop"] = "@loop";
    params["paramSelf"] = "1+paramSelf";
    // Each level doubles the work: the budget stops it long before 2^32 steps.
    params["paramTwice"] = "paramTwice+paramTwice";
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.expression);
        String error;
        const String value = KilnMathEvaluator::EvaluateParam(params, c.expression, &error);
        if (c.result) {
            EXPECT_STREQ(value.c_str(), c.result);
        }
        // Only a piece of the message is looked for, so the wording around it may change.
        EXPECT_NE(std::string(error.c_str()).find(c.error), std::string::npos) << error.c_str();
    }
}

TEST(MathEvaluator, DeepNestingNeitherCrashesNorRecurses)
{
    // At 200000 levels, a parser that called itself once per parenthesis would risk running out of
    // stack.
    std::string deep(200000, '(');
    deep += "1";
    deep += std::string(200000, ')');
    String error;
    EXPECT_STREQ(KilnMathEvaluator::EvaluateParam({}, deep.c_str(), &error).c_str(), "1");
    EXPECT_TRUE(error.isEmpty());
    std::string open(100000, '(');
    // With nothing but open parentheses there is no operand, so the value is empty and an error is
    // reported.
    EXPECT_STREQ(KilnMathEvaluator::EvaluateParam({}, open.c_str(), &error).c_str(), "");
    EXPECT_FALSE(error.isEmpty());
}

TEST(MathEvaluator, LongExpressionsStopAtTheBudget)
{
    // The sum has 120001 characters, fewer than the 400001 of the nested expression that passes
    // without an error, so the limit is not simply one on the length of the text.
    std::string sum;
    for (int i = 0; i < 60000; ++i)
        sum += "1+";
    sum += "1";
    String error;
    KilnMathEvaluator::EvaluateParam({}, sum.c_str(), &error);
    EXPECT_NE(std::string(error.c_str()).find("too long"), std::string::npos) << error.c_str();
}

TEST(MathEvaluator, FirstErrorIsKept)
{
    String error;
    // In postfix order, 1 0 / $none +, the division comes before the unknown parameter, whose
    // error must not replace the first one.
    KilnMathEvaluator::EvaluateParam({}, "1/0 + $none", &error);
    EXPECT_STREQ(error.c_str(), "division by zero");
}

}  // namespace
