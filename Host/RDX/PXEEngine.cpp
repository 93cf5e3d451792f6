// The expression engine: tokenizer, recursive-descent compiler into a tree of
// nodes, and the nodes' evaluation. Every node keeps its own result value, so
// that evaluating a compiled tree again reuses the same storage.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "Host/RDX/PXEIntf.h"
#include "Host/Runtime/NameList.h"
#include "Host/Runtime/SysUtils.h"

// ------------------------------------------------------------------ TPXEValue

double TPXEValue::AsFloat() const noexcept
{
    switch (type_) {
        case pdtInteger:
        case pdtFloat:
        case pdtBoolean:
            return num_;
        case pdtString: {
            // The whole text has to be a number once leading spaces are skipped: " 2.5" gives 2.5,
            // while "2.5 " and "2.5m" give NaN because the parse stops before the end. from_chars
            // does not depend on the locale, so the decimal sign is the point.
            const char* begin = text_.data();
            const char* end = begin + text_.size();
            while (begin < end && *begin == ' ')
                ++begin;
            double v = 0;
            auto [ptr, ec] = std::from_chars(begin, end, v);
            if (ec != std::errc() || ptr == begin || ptr != end)
                return std::numeric_limits<double>::quiet_NaN();
            return v;
        }
        default:
            return 0.0;
    }
}

std::int64_t TPXEValue::AsInteger() const noexcept
{
    const double v = std::trunc(AsFloat());
    // Written as a negated "less than" so that NaN, which fails every comparison, also ends in 0.
    // The bound lies just under 2^63, beyond which the cast below would be undefined.
    if (!(std::abs(v) < 9.2e18))
        return 0;
    return static_cast<std::int64_t>(v);
}

bool TPXEValue::AsBoolean() const noexcept
{
    // A text is never read as a number here, so '1' counts as false.
    if (type_ == pdtString)
        return SameText(text_, "True");
    // NaN needs its own test because it compares unequal to 0 and would otherwise count as true.
    return type_ != pdtNull && num_ != 0.0 && !std::isnan(num_);
}

std::string TPXEValue::ToString() const
{
    switch (type_) {
        case pdtInteger:
            return std::to_string(AsInteger());
        case pdtFloat:
            return FloatToStr(num_);
        case pdtBoolean:
            return num_ != 0.0 ? "True" : "False";
        case pdtString:
            return text_;
        default:
            return {};
    }
}

// The base class is initialised before the members, so the message is put together while the
// strings are still whole; only then are they moved into the fields.
EPXESyntaxError::EPXESyntaxError(std::string expression, int position, std::string reason)
    : std::runtime_error("expression \"" + expression + "\", position " + std::to_string(position) + ": " + reason),
      expression_(std::move(expression)),
      position_(position),
      reason_(std::move(reason))
{
}

namespace {

// Integer values beyond this magnitude are held as floats: the value holder
// keeps numbers as doubles, exact for integers only up to 2^53.
constexpr double kExactIntegerLimit = 9.0e15;

class TParser;

// Owner handle of every node kind (the interfaces have no public destructor).
struct TOwned {
    // The parser keeps its nodes as pointers to this type, and the virtual destructor lets it
    // destroy each of them fully.
    virtual ~TOwned() = default;
};

// What every node shares: kind, type, text, position and its result.
template <class I>
class TNode : public I, public TOwned {
public:
    TNode(int kind, int dataType, std::string_view text, int position)
        : kind_(kind), dataType_(dataType), text_(text), position_(position)
    {
    }
    int GetKind() const noexcept override { return kind_; }
    int GetDataType() const noexcept override { return dataType_; }
    IPXENode* GetLeft() const noexcept override { return left_; }
    IPXENode* GetRight() const noexcept override { return right_; }
    std::string_view GetText() const noexcept override { return text_; }
    int GetPosition() const noexcept override { return position_; }
    const TPXEValue& GetValue() const noexcept override { return value_; }

    // Plain links without ownership: the parser's node list owns the nodes. A unary node uses only
    // the right one, and functions keep their arguments in a list of their own.
    IPXENode* left_ = nullptr;
    IPXENode* right_ = nullptr;

protected:
    int kind_;
    int dataType_;
    std::string_view text_;  // points into the parser's copy of the expression
    int position_;
    // ComputeValue writes here and returns a reference to it, so a result holds only until the
    // node is computed again or destroyed.
    TPXEValue value_;
};

// The parser fills the value through Slot while compiling; evaluation then merely hands it out.
class TConstNode final : public TNode<IPXENode> {
public:
    TConstNode(int dataType, std::string_view text, int position) : TNode(pnkConstant, dataType, text, position) {}
    TPXEValue& Slot() noexcept { return value_; }
    const TPXEValue& ComputeValue() override { return value_; }
};

// A name or path whose value comes from outside. Each evaluation passes the node to the parser's
// value callback, which writes the result through Value().
class TIdentNode final : public TNode<IPXEIdentifierNode> {
public:
    TIdentNode(const TParser* parser, int dataType, std::string_view text, int position,
               std::vector<std::string_view> path)
        : TNode(pnkVariable, dataType, text, position), parser_(parser), path_(std::move(path))
    {
    }
    std::string_view GetName() const noexcept override { return text_; }
    int GetPathCount() const noexcept override { return static_cast<int>(path_.size()); }
    std::string_view GetPathItem(int index) const noexcept override
    {
        return index >= 0 && index < GetPathCount() ? path_[static_cast<size_t>(index)] : std::string_view();
    }
    TPXEValue& Value() noexcept override { return value_; }
    int GetTag() const noexcept override { return tag_; }
    void SetTag(int tag) noexcept override { tag_ = tag; }
    const TPXEValue& ComputeValue() override;

private:
    const TParser* parser_;
    std::vector<std::string_view> path_;
    // Kept for the user of the node; evaluation does not look at it.
    int tag_ = -1;
};

// The order has to match the rows of kOps, because OpDef uses the enumerator as the index.
enum class TOp { Neg, Plus, Not, Add, Sub, Mul, Div, Eq, Ne, Lt, Le, Gt, Ge, And, Or, In };

// The info part is what GetOperator reports. The parser does not read the priorities; precedence
// comes from the way its Parse methods call each other, so a change of priority has to be made in
// both places.
struct TOpDef {
    TOp op;
    TPXEOperator info;
};

// Priorities: or 1, and 2, not 3, comparisons 4, + - 5, * / 6, unary 7.
const TOpDef kOps[] = {
    {TOp::Neg, {"-", popPrefix, 7}}, {TOp::Plus, {"+", popPrefix, 7}},  {TOp::Not, {"not", popPrefix, 3}},
    {TOp::Add, {"+", popPrefix, 5}}, {TOp::Sub, {"-", popPrefix, 5}},   {TOp::Mul, {"*", popPrefix, 6}},
    {TOp::Div, {"/", popPrefix, 6}}, {TOp::Eq, {"=", popPrefix, 4}},    {TOp::Ne, {"<>", popPrefix, 4}},
    {TOp::Lt, {"<", popPrefix, 4}},  {TOp::Le, {"<=", popPrefix, 4}},   {TOp::Gt, {">", popPrefix, 4}},
    {TOp::Ge, {">=", popPrefix, 4}}, {TOp::And, {"and", popPrefix, 2}}, {TOp::Or, {"or", popPrefix, 1}},
    {TOp::In, {"in", popPrefix, 4}},
};

const TOpDef& OpDef(TOp op)
{
    return kOps[static_cast<int>(op)];
}

// Equality and order of two values; false whenever either is null. Texts
// compare by bytes; everything else as numbers (a text that is no number
// compares unequal).
bool Compare(TOp op, const TPXEValue& a, const TPXEValue& b) noexcept
{
    // This covers "<>" too: a null differs from nothing and equals nothing, not even another null.
    if (a.IsNull() || b.IsNull())
        return false;
    int c = 0;
    if (a.GetDataType() == pdtString && b.GetDataType() == pdtString) {
        const int r = a.GetString().compare(b.GetString());
        c = r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else {
        // A text and a number meet as numbers, so '2' = 2 holds. With 'abc' one side is NaN, and
        // of all the comparisons only "<>" is then true.
        const double x = a.AsFloat(), y = b.AsFloat();
        if (std::isnan(x) || std::isnan(y))
            return op == TOp::Ne;
        c = x < y ? -1 : (x > y ? 1 : 0);
    }
    switch (op) {
        case TOp::Eq:
        case TOp::In:
            return c == 0;
        case TOp::Ne:
            return c != 0;
        case TOp::Lt:
            return c < 0;
        case TOp::Le:
            return c <= 0;
        case TOp::Gt:
            return c > 0;
        case TOp::Ge:
            return c >= 0;
        default:
            return false;
    }
}

// Prefix minus, plus and "not". The operand hangs on the right link, and the left one stays null.
class TUnaryNode final : public TNode<IPXEUnaryNode> {
public:
    TUnaryNode(TOp op, int dataType, std::string_view text, int position, IPXENode* operand)
        : TNode(pnkUnaryPrefix, dataType, text, position), op_(op)
    {
        right_ = operand;
    }
    const TPXEOperator& GetOperator() const noexcept override { return OpDef(op_).info; }
    const TPXEValue& ComputeValue() override
    {
        // "not" is decided before the null test, so "not" of a null is True, whereas a sign before
        // a null gives null. Minus keeps an integer an integer inside the exact range and gives a
        // float otherwise.
        const TPXEValue& v = right_->ComputeValue();
        if (op_ == TOp::Not)
            value_.SetAsBoolean(!v.AsBoolean());
        else if (v.IsNull())
            value_.SetNull();
        else if (op_ == TOp::Plus)
            value_ = v;
        else if (v.GetDataType() == pdtInteger && std::abs(v.AsFloat()) < kExactIntegerLimit)
            value_.SetAsInteger(-v.AsInteger());
        else
            value_.SetAsFloat(-v.AsFloat());
        return value_;
    }

private:
    TOp op_;
};

class TFuncNode;

class TBinaryNode final : public TNode<IPXEBinaryNode> {
public:
    // The parser is kept because its zero divisor setting is asked at evaluation, not at compile
    // time; changing it takes effect without compiling again.
    TBinaryNode(const TParser* parser, TOp op, int dataType, std::string_view text, int position, IPXENode* l,
                IPXENode* r)
        : TNode(pnkBinary, dataType, text, position), parser_(parser), op_(op)
    {
        left_ = l;
        right_ = r;
    }
    const TPXEOperator& GetOperator() const noexcept override { return OpDef(op_).info; }
    const TPXEValue& ComputeValue() override;

private:
    void Arithmetic(const TPXEValue& a, const TPXEValue& b);
    const TParser* parser_;
    TOp op_;
};

// Whether a division by 0 raises EPXEZeroDivisor (else it is infinite or undefined).
bool RaisesOnZeroDivisor(const TParser* parser) noexcept;
// Both functions are declared here and defined after TParser, since the class is still incomplete
// at this point and its methods cannot be called yet.
[[noreturn]] void RaiseZeroDivisor(const TParser* parser, int position);

// As with TOp, the order has to follow the table below: the parser finds the row of List by its
// index.
enum class TFn { IIF, SameText, Sqrt, Sqr, Abs, Sin, Cos, Tan, ArcSin, ArcCos, ArcTan, Pi, List };

struct TFnDef {
    TFn fn;
    TPXEFunction info;
};

// The number is the argument count that ParseFunction insists on. SQR squares and SQRT takes the
// root. The -1 of the list matches no count, as lists are built by ParseCompare and may have any
// length.
const TFnDef kFns[] = {
    {TFn::IIF, {"IIF", 3}},       {TFn::SameText, {"SameText", 2}}, {TFn::Sqrt, {"SQRT", 1}},
    {TFn::Sqr, {"SQR", 1}},       {TFn::Abs, {"ABS", 1}},           {TFn::Sin, {"sin", 1}},
    {TFn::Cos, {"cos", 1}},       {TFn::Tan, {"tan", 1}},           {TFn::ArcSin, {"arcsin", 1}},
    {TFn::ArcCos, {"arccos", 1}}, {TFn::ArcTan, {"arctan", 1}},     {TFn::Pi, {"PI", 0}},
    {TFn::List, {"[]", -1}},
};

const TFnDef* FindFunction(std::string_view name)
{
    // The list row is an internal operand of "in" and is not offered as a function.
    for (const auto& f : kFns)
        if (f.fn != TFn::List && SameText(f.info.name, name))
            return &f;
    return nullptr;
}

// A function call, or the bracketed list to the right of "in". The arguments belong to the parser,
// and def_ refers to a row of the static table, so neither is freed here.
class TFuncNode final : public TNode<IPXEFunctionNode> {
public:
    TFuncNode(const TFnDef& def, int dataType, std::string_view text, int position, std::vector<IPXENode*> args)
        : TNode(pnkFunction, dataType, text, position), def_(def), args_(std::move(args))
    {
    }
    const TPXEFunction& GetFunction() const noexcept override { return def_.info; }
    int GetArgCount() const noexcept override { return static_cast<int>(args_.size()); }
    IPXENode* GetArg(int index) const noexcept override
    {
        return index >= 0 && index < GetArgCount() ? args_[static_cast<size_t>(index)] : nullptr;
    }
    const TPXEValue& ComputeValue() override;
    // "x in [...]": whether one item equals the value.
    bool Contains(const TPXEValue& v)
    {
        // Items are computed only up to the first match. An empty list gives false, and so does a
        // null value, because Compare never finds a null equal.
        for (IPXENode* item : args_)
            if (Compare(TOp::Eq, v, item->ComputeValue()))
                return true;
        return false;
    }

private:
    const TFnDef& def_;
    std::vector<IPXENode*> args_;
};

// Computes + - * / into value_. The rules follow the types the operands have at evaluation, which
// may differ from those foreseen at compile time.
void TBinaryNode::Arithmetic(const TPXEValue& a, const TPXEValue& b)
{
    if (a.IsNull() || b.IsNull()) {
        value_.SetNull();
        return;
    }
    if (op_ == TOp::Add && a.GetDataType() == pdtString && b.GetDataType() == pdtString) {
        // Concatenation into this node's own text (reuses its storage).
        value_.SetAsString(a.GetString());
        // Appending in place needs no temporary string. The operands live in the child nodes, so
        // writing to value_ cannot disturb them.
        value_.AppendString(b.GetString());
        return;
    }
    const double x = a.AsFloat(), y = b.AsFloat();
    // Only two integers can give an integer. A text operand goes through AsFloat, so '2'*3 gives
    // the float 6 and 'abc'*3 gives NaN.
    const bool ints = a.GetDataType() == pdtInteger && b.GetDataType() == pdtInteger;
    double r = 0;
    switch (op_) {
        case TOp::Add:
            r = x + y;
            break;
        case TOp::Sub:
            r = x - y;
            break;
        case TOp::Mul:
            r = x * y;
            break;
        default:
            // Without the setting the division runs on as floating point: 1/0 is infinite and 0/0
            // is NaN.
            if (y == 0 && RaisesOnZeroDivisor(parser_))
                RaiseZeroDivisor(parser_, position_);
            // A quotient is a float even when it comes out whole, so 6/2 is the float 3; Binary
            // declares the type of a division to match.
            value_.SetAsFloat(x / y);
            return;
    }
    // A product such as 100000000*100000000 is 1e16, beyond the exact range, and is therefore kept
    // as a float though both factors are integers.
    if (ints && std::abs(r) < kExactIntegerLimit)
        value_.SetAsInteger(static_cast<std::int64_t>(r));
    else
        value_.SetAsFloat(r);
}

const TPXEValue& TBinaryNode::ComputeValue()
{
    switch (op_) {
        case TOp::And:
            // The right side is computed only when the left is true, so its value callbacks and a
            // possible division by 0 do not happen otherwise. The "or" below stops in the same way
            // once the left is true.
            value_.SetAsBoolean(left_->ComputeValue().AsBoolean() && right_->ComputeValue().AsBoolean());
            break;
        case TOp::Or:
            value_.SetAsBoolean(left_->ComputeValue().AsBoolean() || right_->ComputeValue().AsBoolean());
            break;
        case TOp::In:
            // The cast relies on ParseCompare, the one place that builds an "in", which puts a
            // list node on the right. Contains is called directly because the list has no value of
            // its own.
            value_.SetAsBoolean(static_cast<TFuncNode*>(right_)->Contains(left_->ComputeValue()));
            break;
        case TOp::Add:
        case TOp::Sub:
        case TOp::Mul:
        case TOp::Div:
            Arithmetic(left_->ComputeValue(), right_->ComputeValue());
            break;
        default: {
            // Both references stay usable side by side, since each child node keeps its result in
            // its own value_.
            const TPXEValue& a = left_->ComputeValue();
            value_.SetAsBoolean(Compare(op_, a, right_->ComputeValue()));
        }
    }
    return value_;
}

const TPXEValue& TFuncNode::ComputeValue()
{
    switch (def_.fn) {
        case TFn::IIF:
            // The condition picks argument 1 or 2 and the other is not computed, so IIF(x=0, 0,
            // 1/x) does not divide when x is 0.
            value_ = args_[args_[0]->ComputeValue().AsBoolean() ? 1 : 2]->ComputeValue();
            return value_;
        case TFn::SameText: {
            const TPXEValue& a = args_[0]->ComputeValue();
            const TPXEValue& b = args_[1]->ComputeValue();
            // Two texts are compared where they are, without copies. Any other pair is compared in
            // printed form, so SameText(1, '1') is true.
            if (a.GetDataType() == pdtString && b.GetDataType() == pdtString)
                value_.SetAsBoolean(SameText(a.GetString(), b.GetString()));
            else
                value_.SetAsBoolean(SameText(a.ToString(), b.ToString()));
            return value_;
        }
        case TFn::Pi:
            value_.SetAsFloat(std::numbers::pi);
            return value_;
        case TFn::List:
            value_.SetNull();
            return value_;
        default:
            break;
    }
    // What remains are the functions of one argument. ParseFunction has checked the count, so the
    // first argument exists. The result is a float even for an integer argument, as the parser
    // declares it.
    const TPXEValue& a = args_[0]->ComputeValue();
    if (a.IsNull()) {
        value_.SetNull();
        return value_;
    }
    // Angles are in radians. An argument outside the domain raises nothing: the root of -1 and the
    // arcsin of 2 are NaN.
    const double x = a.AsFloat();
    double r = 0;
    switch (def_.fn) {
        case TFn::Sqrt:
            r = std::sqrt(x);
            break;
        case TFn::Sqr:
            r = x * x;
            break;
        case TFn::Abs:
            r = std::abs(x);
            break;
        case TFn::Sin:
            r = std::sin(x);
            break;
        case TFn::Cos:
            r = std::cos(x);
            break;
        case TFn::Tan:
            r = std::tan(x);
            break;
        case TFn::ArcSin:
            r = std::asin(x);
            break;
        case TFn::ArcCos:
            r = std::acos(x);
            break;
        default:
            r = std::atan(x);
            break;
    }
    value_.SetAsFloat(r);
    return value_;
}

// ------------------------------------------------------------------- parser

enum class TTok { End, Number, Text, Ident, Path, Symbol };

// One token. The text is a view into the parser's copy of the expression, so a token may be copied
// cheaply but must not outlive that string.
struct TToken {
    TTok kind = TTok::End;
    std::string_view text;
    int pos = 0;  // 1-based
};

bool IsIdentStart(unsigned char c)
{
    // Bytes from 0x80 up are the parts of multibyte UTF-8 characters. Accepting them all admits
    // names in any script without decoding them.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool IsIdentChar(unsigned char c)
{
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Limits that keep compiling and evaluating a hostile text within the stack.
constexpr int kMaxDepth = 200;
// The depth limit alone is not enough: 1+1+1+... is parsed in a loop at constant depth, yet its
// tree leans left by one level for each operator, and evaluation recurses down that tree. Capping
// the nodes bounds this recursion as well.
constexpr size_t kMaxNodes = 5000;

// Compiles an expression and evaluates it any number of times. Compile reads tokens through Next,
// builds the nodes from the operands upwards and keeps the top one in root_; Evaluate computes
// from there. The type callback is used only during Compile, the value callback at each evaluation
// of an identifier, so the latter may be set or replaced after compiling.
class TParser final : public TInterfacedObject, public IPXEParser {
public:
    void Compile(std::string_view text, const TPXETypeCallback& typeOf) override;
    void SetValueCallback(TPXEValueCallback onValue) override { onValue_ = std::move(onValue); }
    void SetRaiseOnZeroDivisor(bool raise) noexcept override { raiseOnZeroDivisor_ = raise; }
    bool RaisesOnZeroDivisor() const noexcept { return raiseOnZeroDivisor_; }
    // With no expression compiled, or after a failed Compile, the result is a null value.
    const TPXEValue& Evaluate() override { return root_ ? root_->ComputeValue() : null_; }
    IPXENode* GetRoot() const noexcept override { return root_; }
    std::string_view GetExpression() const noexcept override { return *text_; }
    int GetIdentifierCount() const noexcept override { return static_cast<int>(identifiers_.size()); }
    IPXEIdentifierNode* GetIdentifier(int index) const noexcept override
    {
        return index >= 0 && index < GetIdentifierCount() ? identifiers_[static_cast<size_t>(index)] : nullptr;
    }

    // Called by an identifier node each time it is computed, so a name used twice asks twice.
    // Without a callback the value is null, which arithmetic passes on.
    void FillValue(IPXEIdentifierNode& node) const
    {
        if (onValue_)
            onValue_(node);
        else
            node.Value().SetNull();
    }

private:
    // Compilation state.
    [[noreturn]] void Fail(int pos, const std::string& reason) const
    {
        throw EPXESyntaxError(std::string(*text_), pos, reason);
    }
    void Next();
    bool IsSymbol(std::string_view s) const { return tok_.kind == TTok::Symbol && tok_.text == s; }
    bool IsKeyword(std::string_view s) const { return tok_.kind == TTok::Ident && SameText(tok_.text, s); }
    // Checks for the symbol and steps past it, so the caller goes on with the token after it.
    void Expect(std::string_view s)
    {
        if (!IsSymbol(s)) {
            std::string reason(1, '"');
            reason.append(s).append("\" expected");
            if (tok_.kind == TTok::End)
                reason.append(" at the end");
            Fail(tok_.pos, reason);
        }
        Next();
    }
    // The only way nodes are made while parsing: it enforces the cap, hands ownership to nodes_
    // and returns a plain pointer that is good until the next Compile.
    template <class T, class... A>
    T* Make(A&&... args)
    {
        if (nodes_.size() >= kMaxNodes)
            Fail(tok_.pos, "the expression is too long");
        auto node = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = node.get();
        nodes_.push_back(std::move(node));
        return raw;
    }
    // Left-associative binary levels: or, and, + -, * /.
    enum class TLevel { Or, And, Add, Mul };
    // The depth passed through these methods counts nesting in the text, not calls. It grows by
    // one inside parentheses, arguments and list items, and for each repeated "not" or sign.
    IPXENode* ParseOr(int depth) { return ParseLevel(TLevel::Or, depth); }
    IPXENode* ParseLevel(TLevel level, int depth);
    IPXENode* ParseOperand(TLevel level, int depth);
    bool LevelOperator(TLevel level, TOp& op) const;
    IPXENode* ParseNot(int depth);
    IPXENode* ParseCompare(int depth);
    IPXENode* ParseUnary(int depth);
    IPXENode* ParsePrimary(int depth);
    IPXENode* ParseFunction(const TToken& name, int depth);
    IPXENode* Binary(TOp op, const TToken& at, IPXENode* l, IPXENode* r);

    // The expression text lives on the heap so that node texts stay valid.
    std::unique_ptr<std::string> text_ = std::make_unique<std::string>();
    // Owns all nodes in one flat list, so destroying them does not recurse along the tree.
    std::vector<std::unique_ptr<TOwned>> nodes_;
    // In the order of the text, with one entry for each occurrence: "a+b*a" gives three.
    std::vector<IPXEIdentifierNode*> identifiers_;
    IPXENode* root_ = nullptr;
    TPXEValueCallback onValue_;
    bool raiseOnZeroDivisor_ = false;
    TPXEValue null_;
    // Only while compiling.
    const TPXETypeCallback* typeOf_ = nullptr;
    // Offset in the text of the first byte that has not been read; tok_ holds the token just
    // before it.
    size_t at_ = 0;
    TToken tok_;
};

bool RaisesOnZeroDivisor(const TParser* parser) noexcept
{
    return parser->RaisesOnZeroDivisor();
}

void RaiseZeroDivisor(const TParser* parser, int position)
{
    throw EPXEZeroDivisor("the expression \"" + std::string(parser->GetExpression()) + "\" divides by 0 at position " +
                          std::to_string(position));
}

const TPXEValue& TIdentNode::ComputeValue()
{
    parser_->FillValue(*this);
    return value_;
}

// Replaces tok_ with the next token and moves at_ past it. A caller that still needs the current
// token, for its text or position, must copy it first.
void TParser::Next()
{
    const std::string& s = *text_;
    while (at_ < s.size() && (s[at_] == ' ' || s[at_] == '\t' || s[at_] == '\r' || s[at_] == '\n'))
        ++at_;
    // Set before the token is recognised, so that errors raised on the way point to its start.
    // Positions count bytes from 1, not characters.
    tok_.pos = static_cast<int>(at_) + 1;
    if (at_ >= s.size()) {
        tok_ = {TTok::End, {}, tok_.pos};
        return;
    }
    const size_t start = at_;
    const auto c = static_cast<unsigned char>(s[at_]);
    // Spans from the start to wherever at_ stands when it is called, so it is to be used only
    // after at_ has passed the token.
    auto view = [&] { return std::string_view(s).substr(start, at_ - start); };
    if ((c >= '0' && c <= '9') || (c == '.' && at_ + 1 < s.size() && s[at_ + 1] >= '0' && s[at_ + 1] <= '9')) {
        // Takes any run of digits and points, even "1.2.3"; ParsePrimary then rejects what is not
        // a number and can quote it whole.
        while (at_ < s.size() && ((s[at_] >= '0' && s[at_] <= '9') || s[at_] == '.'))
            ++at_;
        if (at_ < s.size() && (s[at_] == 'e' || s[at_] == 'E')) {
            size_t k = at_ + 1;
            if (k < s.size() && (s[k] == '+' || s[k] == '-'))
                ++k;
            // The "e" belongs to the number only if a digit follows, with or without a sign.
            // "1e-3" is one token, while "2em" becomes the number 2 and the name "em".
            if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
                at_ = k;
                while (at_ < s.size() && s[at_] >= '0' && s[at_] <= '9')
                    ++at_;
            }
        }
        tok_ = {TTok::Number, view(), tok_.pos};
        return;
    }
    if (c == '\'') {
        ++at_;
        for (;;) {
            if (at_ >= s.size())
                Fail(tok_.pos, "the text has no closing quote");
            if (s[at_] == '\'') {
                // A doubled quote is part of the text and does not end it. The token keeps its
                // outer quotes and the doubled ones; ParsePrimary takes them out.
                if (at_ + 1 < s.size() && s[at_ + 1] == '\'') {
                    at_ += 2;
                    continue;
                }
                ++at_;
                break;
            }
            ++at_;
        }
        tok_ = {TTok::Text, view(), tok_.pos};
        return;
    }
    if (IsIdentStart(c)) {
        while (at_ < s.size() && IsIdentChar(static_cast<unsigned char>(s[at_])))
            ++at_;
        tok_ = {TTok::Ident, view(), tok_.pos};
        return;
    }
    if (c == '~') {
        ++at_;
        for (;;) {
            // A name has to follow the "~" and each point, so "~a.b" is a path while "~" and "~a."
            // fail at the place where the name should begin.
            if (at_ >= s.size() || !IsIdentStart(static_cast<unsigned char>(s[at_])))
                Fail(static_cast<int>(at_) + 1, "a field name expected in the path");
            while (at_ < s.size() && IsIdentChar(static_cast<unsigned char>(s[at_])))
                ++at_;
            if (at_ < s.size() && s[at_] == '.')
                ++at_;
            else
                break;
        }
        tok_ = {TTok::Path, view(), tok_.pos};
        return;
    }
    // The symbols of two characters are tried first; otherwise "<=" would be read as "<" and then
    // "=".
    static constexpr std::string_view two[] = {"<>", "<=", ">="};
    for (auto t : two)
        if (std::string_view(s).substr(at_, 2) == t) {
            at_ += 2;
            tok_ = {TTok::Symbol, view(), tok_.pos};
            return;
        }
    if (std::string_view("()[],+-*/=<>").find(static_cast<char>(c)) != std::string_view::npos) {
        ++at_;
        tok_ = {TTok::Symbol, view(), tok_.pos};
        return;
    }
    Fail(tok_.pos, "unexpected character \"" + std::string(1, static_cast<char>(c)) + "\"");
}

void TParser::Compile(std::string_view text, const TPXETypeCallback& typeOf)
{
    // The nodes hold views into the old text, so they go before it is replaced.
    nodes_.clear();
    identifiers_.clear();
    root_ = nullptr;
    // The new string is built before the old one is released, so the argument may even be the view
    // that GetExpression returned.
    text_ = std::make_unique<std::string>(text);
    typeOf_ = &typeOf;
    at_ = 0;
    try {
        Next();
        if (tok_.kind == TTok::End)
            Fail(1, "the expression is empty");
        IPXENode* root = ParseOr(0);
        // ParseOr stops at the first token it cannot use. Anything left over, such as the second
        // number in "1 2", is an error here.
        if (tok_.kind != TTok::End)
            Fail(tok_.pos, "unexpected \"" + std::string(tok_.text) + "\"");
        // Set only when the whole text has been accepted, so Evaluate never meets a half-built
        // tree.
        root_ = root;
    } catch (...) {
        // The text itself stays, so GetExpression still returns the expression that failed.
        nodes_.clear();
        identifiers_.clear();
        typeOf_ = nullptr;
        throw;
    }
    // The callback belongs to the caller and is not kept beyond this call.
    typeOf_ = nullptr;
}

IPXENode* TParser::Binary(TOp op, const TToken& at, IPXENode* l, IPXENode* r)
{
    // Comparisons, "and", "or" and "in" keep this type; only arithmetic needs a look at the
    // operands.
    int type = pdtBoolean;
    switch (op) {
        case TOp::Add:
        case TOp::Sub:
        case TOp::Mul:
        case TOp::Div: {
            // Foresees what Arithmetic will do with operands of these types: 1+2 is an integer,
            // 1/2 a float, 'a'+'b' a text and 'a'+1 a float. An integer result that grows too
            // large is still stored as a float at evaluation.
            const int a = l->GetDataType(), b = r->GetDataType();
            if (op == TOp::Add && a == pdtString && b == pdtString)
                type = pdtString;
            else if (op != TOp::Div && a == pdtInteger && b == pdtInteger)
                type = pdtInteger;
            else
                type = pdtFloat;
            break;
        }
        default:
            break;
    }
    return Make<TBinaryNode>(this, op, type, at.text, at.pos, l, r);
}

// Names the next tighter level, and with it the precedence: or, and, not, comparison, + and -, *
// and /, sign, primary. A new level has to be hooked in here or in the method next to it.
IPXENode* TParser::ParseOperand(TLevel level, int depth)
{
    switch (level) {
        case TLevel::Or:
            return ParseLevel(TLevel::And, depth);
        case TLevel::And:
            return ParseNot(depth);
        case TLevel::Add:
            return ParseLevel(TLevel::Mul, depth);
        default:
            return ParseUnary(depth);
    }
}

// The operator is written even when the answer is false, so it means something only after true.
bool TParser::LevelOperator(TLevel level, TOp& op) const
{
    switch (level) {
        case TLevel::Or:
            op = TOp::Or;
            return IsKeyword("or");
        case TLevel::And:
            op = TOp::And;
            return IsKeyword("and");
        case TLevel::Add:
            op = IsSymbol("+") ? TOp::Add : TOp::Sub;
            return IsSymbol("+") || IsSymbol("-");
        default:
            op = IsSymbol("*") ? TOp::Mul : TOp::Div;
            return IsSymbol("*") || IsSymbol("/");
    }
}

IPXENode* TParser::ParseLevel(TLevel level, int depth)
{
    if (depth > kMaxDepth)
        Fail(tok_.pos, "the expression is nested too deeply");
    IPXENode* l = ParseOperand(level, depth);
    // Folding to the left as the loop goes makes 7-2-1 come out as (7-2)-1 = 4. The operator token
    // is copied because Next overwrites tok_.
    for (TOp op; LevelOperator(level, op);) {
        const TToken at = tok_;
        Next();
        l = Binary(op, at, l, ParseOperand(level, depth));
    }
    return l;
}

IPXENode* TParser::ParseNot(int depth)
{
    // "not" takes a whole comparison as its operand: "not a = b" means not (a = b). After a
    // comparison sign it is not accepted, so "a = not b" needs parentheses.
    if (IsKeyword("not")) {
        const TToken at = tok_;
        Next();
        // A run of "not not not" calls this method directly, without passing ParseLevel, so the
        // depth has to be checked here too.
        if (depth > kMaxDepth)
            Fail(at.pos, "the expression is nested too deeply");
        return Make<TUnaryNode>(TOp::Not, pdtBoolean, at.text, at.pos, ParseNot(depth + 1));
    }
    return ParseCompare(depth);
}

// Takes at most one comparison. In "1 < 2 < 3" the second "<" is left over and Compile reports it;
// "(1 < 2) = True" is the way to go on comparing.
IPXENode* TParser::ParseCompare(int depth)
{
    IPXENode* l = ParseLevel(TLevel::Add, depth);
    static constexpr std::pair<std::string_view, TOp> cmp[] = {{"=", TOp::Eq},  {"<>", TOp::Ne}, {"<", TOp::Lt},
                                                               {"<=", TOp::Le}, {">", TOp::Gt},  {">=", TOp::Ge}};
    for (const auto& [sym, op] : cmp)
        if (IsSymbol(sym)) {
            const TToken at = tok_;
            Next();
            return Binary(op, at, l, ParseLevel(TLevel::Add, depth));
        }
    if (IsKeyword("in")) {
        const TToken at = tok_;
        Next();
        const TToken open = tok_;
        Expect("[");
        std::vector<IPXENode*> items;
        // An empty list "[]" is accepted. The items are full expressions, so names and calls may
        // stand in it as well as constants.
        if (!IsSymbol("]")) {
            items.push_back(ParseOr(depth + 1));
            while (IsSymbol(",")) {
                Next();
                items.push_back(ParseOr(depth + 1));
            }
        }
        Expect("]");
        static const TFnDef& list = kFns[static_cast<int>(TFn::List)];
        // The node takes its text from the table, not from the expression, and its position from
        // the opening bracket.
        IPXENode* r = Make<TFuncNode>(list, pdtNull, std::string_view(list.info.name), open.pos, std::move(items));
        return Binary(TOp::In, at, l, r);
    }
    return l;
}

IPXENode* TParser::ParseUnary(int depth)
{
    if (IsSymbol("-") || IsSymbol("+")) {
        const TToken at = tok_;
        Next();
        if (depth > kMaxDepth)
            Fail(at.pos, "the expression is nested too deeply");
        // A sign binds tighter than * and /, so -a*b is (-a)*b and 2*-3 needs no parentheses. The
        // call to itself allows several signs in a row.
        IPXENode* operand = ParseUnary(depth + 1);
        const int type = operand->GetDataType() == pdtInteger ? pdtInteger : pdtFloat;
        return Make<TUnaryNode>(at.text == "-" ? TOp::Neg : TOp::Plus, type, at.text, at.pos, operand);
    }
    return ParsePrimary(depth);
}

IPXENode* TParser::ParsePrimary(int depth)
{
    const TToken t = tok_;
    switch (t.kind) {
        case TTok::Number: {
            Next();
            const bool isFloat = t.text.find_first_of(".eE") != std::string_view::npos;
            std::int64_t i = 0;
            auto [ptr, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), i);
            auto* node = Make<TConstNode>(pdtInteger, t.text, t.pos);
            // "12" stays an integer. A point, an exponent or a value from 9e15 up leads to the
            // float branch, so "1e3" is a float although it is whole.
            if (!isFloat && ec == std::errc() && ptr == t.text.data() + t.text.size() &&
                static_cast<double>(i) < kExactIntegerLimit) {
                node->Slot().SetAsInteger(i);
            } else {
                double d = 0;
                auto [p2, ec2] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), d);
                // Fails for "1.2.3", where the parse stops at the second point, and for "1e999",
                // which is out of range.
                if (ec2 != std::errc() || p2 != t.text.data() + t.text.size())
                    Fail(t.pos, "\"" + std::string(t.text) + "\" is not a number");
                node = Make<TConstNode>(pdtFloat, t.text, t.pos);
                node->Slot().SetAsFloat(d);
            }
            return node;
        }
        case TTok::Text: {
            Next();
            std::string value;
            // Leaves out the outer quotes and copies the rest: 'it''s' takes i, t and a quote,
            // skips the quote after it, then takes s.
            for (size_t k = 1; k + 1 < t.text.size(); ++k) {
                value += t.text[k];
                if (t.text[k] == '\'')
                    ++k;  // a doubled quote stands for one
            }
            auto* node = Make<TConstNode>(pdtString, t.text, t.pos);
            node->Slot().SetAsString(value);
            return node;
        }
        case TTok::Ident:
        case TTok::Path: {
            Next();
            if (t.kind == TTok::Ident) {
                // These two words are taken before names are looked at, so no identifier can be
                // called True or False.
                if (SameText(t.text, "True") || SameText(t.text, "False")) {
                    auto* node = Make<TConstNode>(pdtBoolean, t.text, t.pos);
                    node->Slot().SetAsBoolean(SameText(t.text, "True"));
                    return node;
                }
                // An operator word where an operand should stand, as in "1 + and", is reported
                // here instead of becoming an identifier.
                for (std::string_view kw : {"and", "or", "not", "in"})
                    if (SameText(t.text, kw))
                        Fail(t.pos, "unexpected \"" + std::string(t.text) + "\"");
                if (IsSymbol("("))
                    return ParseFunction(t, depth);
                // Lets PI be written without parentheses. Any other function name without them is
                // treated as an ordinary identifier, so a variable may be called "abs".
                if (const TFnDef* fn = FindFunction(t.text); fn && fn->info.argCount == 0)
                    return Make<TFuncNode>(*fn, pdtFloat, t.text, t.pos, std::vector<IPXENode*>{});
            }
            std::vector<std::string_view> path;
            // Only the path items lose the "~": "~a.b" has the items a and b, but the node's text
            // stays "~a.b". A plain name gives a single item.
            std::string_view rest = t.kind == TTok::Path ? t.text.substr(1) : t.text;
            for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest = rest.substr(dot + 1))
                path.push_back(rest.substr(0, dot));
            path.push_back(rest);
            // The callback sees the text as written, with the "~" of a path. With no callback, or
            // an answer of 0 or less, the identifier counts as an integer.
            int type = (typeOf_ && *typeOf_) ? (*typeOf_)(t.text) : 0;
            if (type <= 0)
                type = pdtInteger;
            auto* node = Make<TIdentNode>(this, type, t.text, t.pos, std::move(path));
            identifiers_.push_back(node);
            return node;
        }
        case TTok::Symbol:
            // Parentheses leave no node of their own; they only group, and the inner expression is
            // returned as it is.
            if (t.text == "(") {
                Next();
                IPXENode* inner = ParseOr(depth + 1);
                Expect(")");
                return inner;
            }
            Fail(t.pos, "unexpected \"" + std::string(t.text) + "\"");
        case TTok::End:
        default:
            Fail(t.pos, "the expression ends too early");
    }
}

// On entry the name has been read and tok_ is the opening parenthesis.
IPXENode* TParser::ParseFunction(const TToken& name, int depth)
{
    const TFnDef* fn = FindFunction(name.text);
    if (!fn)
        Fail(name.pos, "unknown function \"" + std::string(name.text) + "\"");
    Expect("(");
    std::vector<IPXENode*> args;
    if (!IsSymbol(")")) {
        args.push_back(ParseOr(depth + 1));
        while (IsSymbol(",")) {
            Next();
            args.push_back(ParseOr(depth + 1));
        }
    }
    Expect(")");
    // This check lets TFuncNode::ComputeValue index its arguments without testing the count.
    if (static_cast<int>(args.size()) != fn->info.argCount)
        Fail(name.pos, std::string(fn->info.name) + " takes " + std::to_string(fn->info.argCount) +
                           " argument(s), not " + std::to_string(args.size()));
    int type = pdtFloat;
    if (fn->fn == TFn::SameText)
        type = pdtBoolean;
    else if (fn->fn == TFn::IIF)
        type = args[1]->GetDataType() == args[2]->GetDataType() ? args[1]->GetDataType() : pdtFloat;
    return Make<TFuncNode>(*fn, type, name.text, name.pos, std::move(args));
}

class TRDXEngine final : public TInterfacedObject, public IRDXEngine {
public:
    // Each call gives a separate parser with its own text, nodes and callbacks, so the engine
    // itself holds no state.
    Ref<IPXEParser> CreateParser() const override { return Ref<IPXEParser>(new TParser); }
};

}  // namespace

IRDXEngine* RDXEngine(std::string_view name)
{
    // Created on the first call and kept for the rest of the program, so callers share one engine
    // and get a plain pointer. A name that is not empty finds no engine and gives nullptr, which
    // the caller has to check.
    static const Ref<TRDXEngine> engine(new TRDXEngine);
    return name.empty() ? engine.get() : nullptr;
}
