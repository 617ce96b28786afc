/*
 * Evaluates an infix text in two steps: toPostfix orders its tokens, and evaluate runs them over a
 * stack of text values. An operand that refers to a parameter may send that parameter's text back
 * through evaluate, one level deeper. One Context goes along the whole recursion, holding the
 * first error and the remaining token budget; each public entry point starts a fresh one. Most
 * problems are recorded and evaluation goes on, while passing the depth or token limit gives an
 * empty text.
 */
#include "Kiln/KilnMathEvaluator.h"

#include <cstdint>

using Kiln::String;

// Every evaluation shares one budget of tokens, so parameters that refer to each other
// (a cycle, or a reference used twice at every level) end instead of growing without bound.
struct KilnMathEvaluator::Context {
    String* error = nullptr;
    bool reported = false;
    // The depth limit alone would not be enough: with a = "@a + @a" the work doubles at each of
    // the 32 levels.
    long steps = 100000;

    void fail(const String& message)
    {
        // Later failures are often consequences of the first, so only the first message is kept.
        if (reported)
            return;
        reported = true;
        if (error)
            *error = message;
    }
};

namespace {

bool mathIsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool mathIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool mathIsOperandChar(char c)
{
    return mathIsLetter(c) || mathIsDigit(c) || c == '\'' || c == '$' || c == '@';
}

// Characters that end an operator token.
bool mathEndsOperator(char c)
{
    return mathIsLetter(c) || mathIsDigit(c) || c == ' ' || c == '(' || c == '$';
}

bool mathAllDigits(const String& token)
{
    // Without this an empty token would pass the loop and count as a number.
    if (token.isEmpty())
        return false;
    for (int i = 0; i < token.length(); ++i)
        if (!mathIsDigit(token[i]))
            return false;
    return true;
}

String mathInt(std::int32_t v)
{
    return String::Format("%d", v);
}

// Keeps the low 32 bits, so a result out of range wraps: 2147483647 + 1 is 2147483648 in 64 bits
// and comes back as -2147483648.
std::int32_t mathWrap(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

}  // namespace

bool KilnMathEvaluator::IsOperator(const String& token)
{
    if (token.length() == 1)
        return !mathIsLetter(token[0]) && !mathIsDigit(token[0]);
    return token == "==";
}

// A higher number binds tighter; an operator not listed gets 0 and binds loosest.
int KilnMathEvaluator::GetPriority(const String& op)
{
    if (op == "==")
        return 1;
    if (op == "+" || op == "-")
        return 2;
    if (op == "*" || op == "/")
        return 3;
    if (op == "^")
        return 4;
    return 0;
}

std::vector<String> KilnMathEvaluator::InfixToPostfix(const String& expression, String* error)
{
    Context context;
    context.error = error;
    return toPostfix(expression, context);
}

// Operands go straight to the output, while operators wait on a stack until one of lower priority,
// a ')' or the end releases them. "2 * (3 + $a)" becomes 2 3 $a + *.
std::vector<String> KilnMathEvaluator::toPostfix(const String& expression, Context& context)
{
    // The enclosing '(' sits at the bottom of the stack; opens counts the expression's own.
    std::vector<String> ops{String("(")};
    std::vector<String> out;
    int opens = 0;
    const char* text = expression.c_str();
    const int n = expression.length();
    int i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == '(') {
            ops.emplace_back("(");
            ++opens;
            ++i;
            continue;
        }
        if (c == ')') {
            // The bottom '(' must never be popped, since the loops below stop on it and read
            // ops.back() unchecked. A stray ')' is therefore reported and skipped: "1) + 2" still
            // gives 3.
            if (opens == 0) {
                context.fail(String::Format("unbalanced ')' at %d", i));
                ++i;
                continue;
            }
            while (ops.back() != "(") {
                out.push_back(ops.back());
                ops.pop_back();
            }
            ops.pop_back();
            --opens;
            ++i;
            continue;
        }
        const int start = i;
        if (c == '\'') {
            // A quoted text runs to the next apostrophe, or to the end when there is none.
            ++i;
            while (i < n && text[i] != '\'')
                ++i;
            if (i < n)
                ++i;
            else
                context.fail(String::Format("unterminated quote at %d", start));
            // The apostrophes stay in the token: operandValue needs them to tell a text from a
            // name, and with them '+' in quotes is not mistaken for an operator.
            out.emplace_back(text + start, i - start);
            continue;
        }
        if (mathIsOperandChar(c)) {
            while (i < n && mathIsOperandChar(text[i]))
                ++i;
            out.emplace_back(text + start, i - start);
            continue;
        }
        // The branches above have taken every character that ends an operator, so at least one
        // character is consumed here and the outer loop always moves on.
        while (i < n && !mathEndsOperator(text[i]))
            ++i;
        String op(text + start, i - start);
        const int priority = GetPriority(op);
        while (ops.back() != "(" && IsOperator(ops.back())) {
            const int top = GetPriority(ops.back());
            // Equal priority releases the earlier operator first, which groups from the left: "8 -
            // 3 - 2" becomes 8 3 - 2 -, giving 3 and not 7. '^' is left waiting instead, so it
            // groups from the right.
            if (top > priority || (top == priority && op != "^")) {
                out.push_back(ops.back());
                ops.pop_back();
            } else {
                break;
            }
        }
        ops.push_back(op);
    }
    if (opens > 0)
        context.fail(String::Format("%d unclosed '('", opens));
    // Any '(' still here is dropped, so "(1 + 2" is reported but still evaluates to 3.
    for (size_t k = ops.size(); k-- > 0;)
        if (ops[k] != "(")
            out.push_back(ops[k]);
    return out;
}

String KilnMathEvaluator::EvaluateOperator(const String& op, std::vector<String>& values, String* error)
{
    Context context;
    context.error = error;
    return applyOperator(op, values, context);
}

String KilnMathEvaluator::applyOperator(const String& op, std::vector<String>& values, Context& context)
{
    const bool arithmetic = op == "+" || op == "-" || op == "*" || op == "/";
    if (!arithmetic && op != "==")
        return String("0");
    String right, left;
    // There is no unary minus: "-5" arrives with a single value, which becomes the right operand
    // while the left stays empty, and an error is recorded.
    if (values.size() < 2)
        context.fail(String::Format("missing operand for '%s'", op.c_str()));
    // The right operand was pushed last, so it comes off first; the order matters for - and /.
    if (!values.empty()) {
        right = values.back();
        values.pop_back();
    }
    if (!values.empty()) {
        left = values.back();
        values.pop_back();
    }
    // Equality compares texts, not numbers: "01 == 1" is false, but "1 + 0 == 1" is true because
    // arithmetic writes its result in plain form.
    if (op == "==")
        return String(left == right ? "true" : "false");
    // In 64 bits no sum, difference or product of two 32-bit values can overflow, so the wrap
    // happens only in mathWrap.
    const std::int64_t l = left.getAsInt();
    const std::int64_t r = right.getAsInt();
    switch (op[0]) {
    case '+':
        return mathInt(mathWrap(l + r));
    case '-':
        return mathInt(mathWrap(l - r));
    case '*':
        return mathInt(mathWrap(l * r));
    default:
        if (r == 0) {
            context.fail(String("division by zero"));
            return String("0");
        }
        // INT32_MIN / -1 overflows; it wraps like the other operators.
        return mathInt(r == -1 ? mathWrap(-l) : static_cast<std::int32_t>(l / r));
    }
}

String KilnMathEvaluator::GetOperandValue(const String& token, const Params& params, String* error)
{
    Context context;
    context.error = error;
    return operandValue(token, params, 0, context);
}

// The first matching form wins. With a = "1 + 2", $a gives the text "1 + 2" as it stands, while @a
// evaluates it and gives "3". A token that matches nothing is its own value, so a bare word acts
// as a text.
String KilnMathEvaluator::operandValue(const String& token, const Params& params, int depth, Context& context)
{
    const int n = token.length();
    if (mathAllDigits(token))
        return token;
    if (n >= 2 && token[0] == '\'' && token[n - 1] == '\'')
        return token.getSubString(1, n - 2);
    if (token == "tier") {
        if (auto it = params.find(token); it != params.end())
            return it->second;
    }
    if (token.StartsWith("param", true)) {
        // A missing name here is no error, unlike one behind '$' or '@': the token falls through
        // and is returned as text.
        if (auto it = params.find(token); it != params.end())
            return evaluate(params, it->second, depth + 1, context);
    }
    if (n >= 1 && (token[0] == '$' || token[0] == '@')) {
        auto it = params.find(token.getSubString(1));
        if (it == params.end()) {
            context.fail(String::Format("unknown parameter '%s'", token.c_str() + 1));
            return token;
        }
        if (token[0] == '$')
            return it->second;
        return evaluate(params, it->second, depth + 1, context);
    }
    return token;
}

String KilnMathEvaluator::evaluate(const Params& params, const String& expression, int depth, Context& context)
{
    if (depth > kMaxDepth) {
        context.fail(String::Format("parameter references nested deeper than %d", kMaxDepth));
        return String();
    }
    std::vector<String> values;
    for (const String& token : toPostfix(expression, context)) {
        // Counts the tokens of nested expressions too, since they share this context.
        if (--context.steps < 0) {
            context.fail(String("expression too long to evaluate"));
            return String();
        }
        if (IsOperator(token))
            values.push_back(applyOperator(token, values, context));
        else
            values.push_back(operandValue(token, params, depth, context));
    }
    if (values.empty()) {
        context.fail(String("empty expression"));
        return String();
    }
    return values.back();
}

String KilnMathEvaluator::EvaluateParam(const Params& params, const String& expression, String* error)
{
    Context context;
    context.error = error;
    return evaluate(params, expression, 0, context);
}

String KilnMathEvaluator::EvaluateParamAsStr(const Params& params, const String& expression, String* error)
{
    return EvaluateParam(params, expression, error);
}

int KilnMathEvaluator::EvaluateParamAsInt(const Params& params, const String& expression, String* error)
{
    return EvaluateParam(params, expression, error).getAsInt();
}

bool KilnMathEvaluator::EvaluateParamAsBool(const Params& params, const String& expression, String* error)
{
    return EvaluateParam(params, expression, error).getAsBool();
}
