#include "catalog/catalog.h"
#include "catalog/format_text.h"
#include "interpreter/command_dispatcher.h"
#include "interpreter/command_handlers.h"
#include "interpreter/command_table.h"
#include "interpreter/event_compiler.h"
#include "interpreter/upcalls.h"
#include "interpreter/operands.h"
#include "shell/error_reporter.h"
#include "shell/random_generator.h"
#include "variables/compiled_text.h"
#include "variables/variable_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

// Variable operation (code 121): target (assignment) right1 (arithmetic) right2.
//
// Choices of our own where the rules leave the result open:
// - an integer arithmetic kind above 6 gives 0 (as in real mode and in the bound form);
// - INT_MIN / -1 gives INT_MAX, INT_MIN remainder -1 gives 0, and the absolute value of INT_MIN
//   is INT_MAX: the nearest representable results instead of a trap;
// - the random span |a - b| + 1 is computed in 64 bits, so that any two operands work.

namespace {

constexpr int32_t RangeLimit = 2000000000;
constexpr int32_t ClampLimit = 999999;
constexpr double Pi = 3.1415926535;
constexpr int32_t LowestVariableId = 1000000;
constexpr int32_t DatabaseTargetId = 1100000000;

constexpr int32_t ClampBit = 0x1;
constexpr int32_t RealModeBit = 0x2;
constexpr int32_t LiteralRight1Bit = 0x4;
constexpr int32_t LiteralRight2Bit = 0x8;
constexpr int32_t IndirectTargetBit = 0x10;
constexpr int32_t IndirectRight1Bit = 0x20;
constexpr int32_t IndirectRight2Bit = 0x40;
constexpr int32_t RangeTargetBit = 0x10000;

enum Arithmetic : int32_t { Add, Subtract, Multiply, Divide, Remainder, BitwiseAnd, Random };
enum Assignment : int32_t {
    Set,
    AddTo,
    SubtractFrom,
    MultiplyBy,
    DivideBy,
    RemainderBy,
    Upper,
    Lower,
    Absolute,
    Angle,
    Sine,
    Cosine,
};

constexpr int32_t BoundThreeOperands = 1;
constexpr int32_t BoundTwoOperands = 2;

// The general form limits sums, differences and products to the range limit; the bound form
// wraps them as 32-bit integers.
enum class Overflow { Clamp, Wrap };

int32_t AssignmentKind(int32_t options) {
    return (options >> 8) & 0xF;
}

int32_t ArithmeticKind(int32_t options) {
    return (options >> 12) & 0xF;
}

int32_t Limit(int64_t value, int32_t limit) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, -limit, limit));
}

// The overflow rule is a template argument: each form gets its own copy without the test.
template <Overflow overflow> int32_t Combine(int64_t exact) {
    // The narrowing conversion is modular.
    if constexpr (overflow == Overflow::Wrap) {
        return static_cast<int32_t>(exact);
    } else {
        return Limit(exact, RangeLimit);
    }
}

// Truncated toward zero; a divisor of 0 counts as 1.
int32_t Quotient(int32_t a, int32_t b) {
    if (b == 0) {
        return a;
    }
    return b == -1 ? (a == INT32_MIN ? INT32_MAX : -a) : a / b;
}

// The sign of a; a divisor of 0 counts as 1.
int32_t Modulo(int32_t a, int32_t b) {
    return b == 0 || b == -1 ? 0 : a % b;
}

int32_t AbsoluteValue(int32_t value) {
    return value == INT32_MIN ? INT32_MAX : std::abs(value);
}

// Truncated toward zero and limited to the range limit.
int32_t ToInteger(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp<double>(value, -RangeLimit, RangeLimit));
}

// A number between a and b inclusive.
int32_t RandomBetween(int32_t a, int32_t b) {
    const uint64_t span = static_cast<uint64_t>(std::abs(int64_t{a} - int64_t{b})) + 1;
    const uint64_t offset = uint64_t{StepRandom(0, 0)} % span;
    return static_cast<int32_t>(std::min(a, b) + static_cast<int64_t>(offset));
}

// Tenths of a degree, 0 to 3599, counter-clockwise from the positive a axis.
int32_t AngleOf(int32_t a, int32_t b) {
    const double turn =
        std::trunc(std::atan2(static_cast<double>(b), static_cast<double>(a)) / -Pi * 1800.0);
    return (3600 - static_cast<int32_t>(turn)) % 3600;
}

int32_t ScaledSine(double tenthsOfDegree) {
    return static_cast<int32_t>(std::sin(tenthsOfDegree * Pi / 1800.0) * 1000.0);
}

int32_t ScaledCosine(double tenthsOfDegree) {
    return static_cast<int32_t>(std::cos(tenthsOfDegree * Pi / 1800.0) * 1000.0);
}

// The five kinds that arithmetic and assignment share: a + b, a - b, a * b, a / b, a % b.
template <Overflow overflow> int32_t IntegerBasic(int32_t kind, int32_t a, int32_t b) {
    switch (kind) {
    case Add:
        return Combine<overflow>(int64_t{a} + b);
    case Subtract:
        return Combine<overflow>(int64_t{a} - b);
    case Multiply:
        return Combine<overflow>(int64_t{a} * b);
    case Divide:
        return Quotient(a, b);
    default:
        return Modulo(a, b);
    }
}

bool IsBasicArithmetic(int32_t kind) {
    return kind >= Add && kind <= Remainder;
}

// The assignments that integer and real mode share, into result: the angle of (a, b), the sine
// and cosine of r. False, with result untouched, for a kind above 11.
bool AngleAssignment(int32_t kind, double r, int32_t a, int32_t b, int32_t& result) {
    switch (kind) {
    case Angle:
        result = AngleOf(a, b);
        return true;
    case Sine:
        result = ScaledSine(r);
        return true;
    case Cosine:
        result = ScaledCosine(r);
        return true;
    default:
        return false;
    }
}

// b becomes 1 when it is 0 and divides, for the angle too.
template <Overflow overflow> int32_t IntegerArithmetic(int32_t kind, int32_t a, int32_t& b) {
    if ((kind == Divide || kind == Remainder) && b == 0) {
        b = 1;
    }
    if (IsBasicArithmetic(kind)) {
        return IntegerBasic<overflow>(kind, a, b);
    }
    switch (kind) {
    case BitwiseAnd:
        return a & b;
    case Random:
        return RandomBetween(a, b);
    default:
        return 0;
    }
}

// The assigned value into result. False, with result untouched, for a kind above 11.
template <Overflow overflow>
bool IntegerAssignment(int32_t kind, int32_t x, int32_t r, int32_t a, int32_t b, int32_t& result) {
    // Add to, subtract from, multiply by, divide by and remainder by follow the arithmetic kinds.
    if (IsBasicArithmetic(kind - AddTo)) {
        result = IntegerBasic<overflow>(kind - AddTo, x, r);
        return true;
    }
    switch (kind) {
    case Set:
        result = r;
        return true;
    case Upper:
        result = std::max(x, r);
        return true;
    case Lower:
        result = std::min(x, r);
        return true;
    case Absolute:
        result = AbsoluteValue(r);
        return true;
    default:
        return AngleAssignment(kind, r, a, b, result);
    }
}

double RealArithmetic(int32_t kind, int32_t a, int32_t& b) {
    if ((kind == Divide || kind == Remainder) && b == 0) {
        b = 1;
    }
    switch (kind) {
    case Add:
        return static_cast<double>(a) + b;
    case Subtract:
        return static_cast<double>(a) - b;
    case Multiply: {
        const int64_t product = int64_t{a} * b;
        return product > RangeLimit || product < -RangeLimit ? Limit(product, RangeLimit)
                                                             : static_cast<double>(a) * b;
    }
    case Divide:
        return static_cast<double>(a) / b;
    case Remainder:
        return Modulo(a, b);
    case BitwiseAnd:
        return a & b;
    default:
        return 0.0;
    }
}

// As IntegerAssignment, on the real result r.
bool RealAssignment(int32_t kind, int32_t x, double r, int32_t a, int32_t b, int32_t& result) {
    switch (kind) {
    case Set:
        result = ToInteger(r);
        return true;
    case AddTo:
        result = ToInteger(x + r);
        return true;
    case SubtractFrom:
        result = ToInteger(x - r);
        return true;
    case MultiplyBy: {
        const int32_t product = Limit(int64_t{x} * ToInteger(r), RangeLimit);
        result = product == RangeLimit || product == -RangeLimit ? product : ToInteger(x * r);
        return true;
    }
    case DivideBy:
        result = ToInteger(x / (r == 0.0 ? 1.0 : r));
        return true;
    case RemainderBy:
        result = Modulo(x, ToInteger(r));
        return true;
    case Upper:
        result = r > x ? ToInteger(r) : x;
        return true;
    case Lower:
        result = r < x ? ToInteger(r) : x;
        return true;
    case Absolute:
        result = ToInteger(std::fabs(r));
        return true;
    default:
        return AngleAssignment(kind, r, a, b, result);
    }
}

void ReportFormatted(const char16_t* key, int32_t value) {
    ReportError(true, FormatText(GetCatalogText(key), value), "", FormatEventLocation());
}

// The operation on the cells that the event compiler bound. False when the command carries no
// usable bound data.
bool RunBoundForm(EventInterpreter& context, EventCommand& command) {
    const std::vector<int32_t>& numbers = command.compiledNumbers;
    const std::vector<int32_t*>& cells = command.compiledOperands;
    if (numbers.size() < 3 ||
        (numbers[0] != BoundThreeOperands && numbers[0] != BoundTwoOperands) || cells.size() < 3 ||
        std::find(cells.begin(), cells.begin() + 3, nullptr) != cells.begin() + 3 ||
        !CompiledOperandsValid(context, command)) {
        return false;
    }
    int32_t& target = *cells[0];
    const int32_t a = *cells[1];
    int32_t b = *cells[2];
    const int32_t r =
        numbers[0] == BoundTwoOperands ? a : IntegerArithmetic<Overflow::Wrap>(numbers[2], a, b);
    int32_t value = 0;
    if (IntegerAssignment<Overflow::Wrap>(numbers[1], target, r, a, b, value)) {
        target = value;
    }
    return true;
}

// A number operand: a number, or the number a text starts with.
int32_t ReadNumber(EventInterpreter& context, int32_t operand) {
    if (operand < LowestVariableId) {
        return operand;
    }
    // Normal and spare variables, the common operands, hold numbers: no text test, no call.
    if (IsGroupVariableId(operand)) {
        return GetVariable(variablesState().variableStore, operand);
    }
    return IsNumberVariableId(operand) ? ResolveOperand(context, operand)
                                       : LeadingNumber(ResolveStringOperand(context, operand));
}

int32_t ReadRightOperand(EventInterpreter& context, int32_t operand, bool literal) {
    return literal ? operand : ReadNumber(context, operand);
}

// Replaces an indirect right operand by the number it points at; false after reporting one that
// points below the variables.
bool FollowIndirect(EventInterpreter& context, int32_t& operand, const char16_t* message) {
    if (operand < LowestVariableId) {
        ReportFormatted(message, operand);
        return false;
    }
    operand = ReadNumber(context, operand);
    return true;
}

// The variable database cell that arguments 5 to 7 give.
VariableId DatabaseTarget(EventInterpreter& context, const EventCommand& command) {
    const int64_t type = ResolveOperand(context, ArgumentAt(command, 5));
    const int64_t data = ResolveOperand(context, ArgumentAt(command, 6));
    const int64_t item = ResolveOperand(context, ArgumentAt(command, 7));
    // Out-of-range operands wrap like the identifier arithmetic they stand for.
    return static_cast<int32_t>(DatabaseTargetId + type * 1000000 + data * 100 + item);
}

// Arguments 1 to 4, read once for every target of the command.
struct OperationArguments {
    int32_t target = 0;
    int32_t right1 = 0;
    int32_t right2 = 0;
    int32_t options = 0;
};

OperationArguments ReadOperationArguments(const EventCommand& command) {
    const std::vector<int32_t>& arguments = command.arguments;
    if (arguments.size() >= 5) {
        return {arguments[1], arguments[2], arguments[3], arguments[4]};
    }
    return {ArgumentAt(command, 1), ArgumentAt(command, 2), ArgumentAt(command, 3),
            ArgumentAt(command, 4)};
}

// One number target; false when an error ended the command.
bool OperateOnNumber(EventInterpreter& context, const OperationArguments& arguments,
                     VariableId target) {
    const int32_t options = arguments.options;
    int32_t x = ResolveOperand(context, target);
    int32_t a = ReadRightOperand(context, arguments.right1, (options & LiteralRight1Bit) != 0);
    int32_t b = ReadRightOperand(context, arguments.right2, (options & LiteralRight2Bit) != 0);
    if ((options & IndirectRight1Bit) != 0 &&
        !FollowIndirect(context, a,
                        u"変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d")) {
        return false;
    }
    if ((options & IndirectRight2Bit) != 0 &&
        !FollowIndirect(context, b,
                        u"変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d")) {
        return false;
    }
    VariableId storeId = target;
    if ((options & IndirectTargetBit) != 0) {
        if (x < LowestVariableId) {
            ReportFormatted(u"変数操作エラーD：999999以下の場所に格納しようとしました > %d", x);
            return false;
        }
        storeId = x;
        x = ResolveOperand(context, x);
    }
    RequestMapEventRefresh();

    const int32_t assignment = AssignmentKind(options);
    int32_t value = 0;
    bool assigned = false;
    if ((options & RealModeBit) != 0) {
        const double r = RealArithmetic(ArithmeticKind(options), a, b);
        assigned = RealAssignment(assignment, x, r, a, b, value);
    } else {
        const int32_t r = IntegerArithmetic<Overflow::Clamp>(ArithmeticKind(options), a, b);
        assigned = IntegerAssignment<Overflow::Clamp>(assignment, x, r, a, b, value);
    }
    if (!assigned) {
        return true;
    }
    if ((options & ClampBit) != 0 && assignment != Angle) {
        value = Limit(value, ClampLimit);
    }
    StoreVariable(context, storeId, value);
    return true;
}

// A text target: assigns (or with assignment kind 1 appends) the operands' texts.
void OperateOnText(EventInterpreter& context, const OperationArguments& arguments,
                   VariableId target) {
    const int32_t options = arguments.options;
    const std::string kept =
        AssignmentKind(options) == AddTo ? ResolveStringOperand(context, target) : std::string();
    int32_t p1 = arguments.right1;
    int32_t p2 = arguments.right2;
    if ((options & IndirectRight1Bit) != 0) {
        p1 = ResolveOperand(context, p1);
    }
    if ((options & IndirectRight2Bit) != 0) {
        p2 = ResolveOperand(context, p2);
    }
    if (p1 != 0 && (IsNumberVariableId(p1) || (options & LiteralRight1Bit) != 0)) {
        ReportError(true,
                    GetCatalogText(
                        u"エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                    GetCatalogText(u"格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"),
                    FormatEventLocation());
        return;
    }
    std::string source;
    const auto append = [&](int32_t operand) {
        const std::string text = ResolveStringOperand(context, operand);
        if (text != VariableErrorText) {
            source += text;
        }
    };
    if (p1 != 0) {
        append(p1);
    }
    if (ArithmeticKind(options) == Add && p2 != 0) {
        append(p2);
    }
    StoreStringVariable(context, target, kept + CompileForContext(context, source));
}

void RunGeneralForm(EventInterpreter& context, const EventCommand& command) {
    const OperationArguments arguments = ReadOperationArguments(command);
    const int32_t options = arguments.options;
    const int32_t first = arguments.target;
    const int64_t extraTargets =
        (options & RangeTargetBit) != 0 ? std::max(ArgumentAt(command, 5), 0) : 0;
    const bool databaseTarget = first == DatabaseTargetId;
    const VariableId databaseCell = databaseTarget ? DatabaseTarget(context, command) : 0;
    for (int64_t i = 0; i <= extraTargets; ++i) {
        // A range running past the largest identifier wraps, as the identifier arithmetic does.
        const VariableId direct = databaseTarget ? databaseCell : static_cast<int32_t>(first + i);
        const VariableId target =
            (options & IndirectTargetBit) != 0 ? ResolveOperand(context, direct) : direct;
        if (!IsNumberVariableId(target)) {
            if (extraTargets == 0) {
                OperateOnText(context, arguments, target);
                return;
            }
            continue;
        }
        if (!OperateOnNumber(context, arguments, direct)) {
            return;
        }
    }
}

} // namespace

void VariableOperationCommand(EventInterpreter& context) {
    RouteVariableOperation(context, *context.CurrentCommand);
}

CommandResult RouteVariableOperation(EventInterpreter& context, EventCommand& command) {
    if (!RunBoundForm(context, command)) {
        RunGeneralForm(context, command);
    }
    return CommandResult::Next;
}
