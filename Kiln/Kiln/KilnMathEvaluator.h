// A small infix evaluator over texts: integers, quoted texts and parameter references
// combined with + - * / and ==, against a set of named parameters whose values may
// themselves be expressions.
#ifndef KILN_MATH_EVALUATOR_H
#define KILN_MATH_EVALUATOR_H

#include "Kiln/KilnString.h"

#include <map>
#include <vector>

class KilnMathEvaluator {
public:
    using String = Kiln::String;
    using Params = std::map<String, String>;

    // Parameter references nest at most this deep; deeper (a cycle) stops with an error.
    static constexpr int kMaxDepth = 32;

    // The result as text. Malformed input (empty, unbalanced parentheses, an operator
    // without its operands, a reference to a missing parameter, division by zero, a
    // cycle of references) still gives a value; error, when given, receives the first
    // problem found and stays untouched when there is none.
    static String EvaluateParam(const Params& params, const String& expression, String* error = nullptr);
    static String EvaluateParamAsStr(const Params& params, const String& expression, String* error = nullptr);
    static int EvaluateParamAsInt(const Params& params, const String& expression, String* error = nullptr);
    static bool EvaluateParamAsBool(const Params& params, const String& expression, String* error = nullptr);

    // The tokens in postfix order.
    static std::vector<String> InfixToPostfix(const String& expression, String* error = nullptr);
    static bool IsOperator(const String& token);
    static int GetPriority(const String& op);
    // Pops the operands of op from values and returns the result.
    static String EvaluateOperator(const String& op, std::vector<String>& values, String* error = nullptr);
    static String GetOperandValue(const String& token, const Params& params, String* error = nullptr);

private:
    struct Context;
    static String evaluate(const Params& params, const String& expression, int depth, Context& context);
    static std::vector<String> toPostfix(const String& expression, Context& context);
    static String applyOperator(const String& op, std::vector<String>& values, Context& context);
    static String operandValue(const String& token, const Params& params, int depth, Context& context);
};

#endif
