/*
 * Expands the placeholders of a template in one pass from left to right, copying the text between
 * them unchanged. Includes are expanded by recursion, and the levels share one map of values, so
 * an assignment made in an included file holds for the text after it. Whatever is neither a
 * directive nor the exact name of a value goes to a small recursive-descent parser, whose result
 * is turned back into text. Failures travel as std::runtime_error and gain the surrounding
 * placeholder at each level.
 */
#include "art/TemplateExpander.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/io/FileSystem.h"

namespace art {

namespace {

// The template itself is depth 0, so a chain of eight includes works and a ninth throws. This also
// stops a file that includes itself.
constexpr int kMaxIncludeDepth = 8;

// Precedence comes from the call chain: Sum calls Product, Product calls Unary, and Unary reads a
// number, a name or a bracketed Sum. Each step starts at pos_ and leaves it behind what it
// consumed. The parser keeps a view and a reference, so the text and the map must outlive it.
class ExpressionParser {
  public:
    ExpressionParser(std::string_view text, const std::map<std::string, std::string>& values)
        : text_(text), values_(values) {}

    double Parse() {
        const double value = Sum();
        SkipSpaces();
        // Leftover text is an error: "2 3" parses as 2 and then fails on the '3'.
        if (pos_ != text_.size()) Fail("unexpected '" + std::string(text_.substr(pos_)) + "'");
        return value;
    }

  private:
    std::string_view text_;
    const std::map<std::string, std::string>& values_;
    size_t pos_ = 0;

    [[noreturn]] void Fail(const std::string& why) const {
        throw std::runtime_error("in '" + std::string(text_) + "': " + why);
    }

    void SkipSpaces() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    // On a mismatch just the spaces are consumed, so a caller can go on to try another character.
    bool Take(char c) {
        SkipSpaces();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    double Sum() {
        double value = Product();
        // Looping makes the operators group from the left: 10 - 3 - 2 is 7 - 2 = 5, not 10 - 1.
        for (;;) {
            if (Take('+'))
                value += Product();
            else if (Take('-'))
                value -= Product();
            else
                return value;
        }
    }

    double Product() {
        // Factors are gathered before Sum adds them, so with W = 256, W - 2 * 6 gives 244.
        double value = Unary();
        for (;;) {
            if (Take('*')) {
                value *= Unary();
            } else if (Take('/')) {
                const double divisor = Unary();
                // Floating-point division by zero would not stop by itself; it would carry an
                // infinity or NaN into the output text.
                if (divisor == 0) Fail("division by zero");
                value /= divisor;
            } else {
                return value;
            }
        }
    }

    double Unary() {
        // Recursion allows a sign after an operator or another sign: 2 * -3 is -6 and --3 is 3.
        if (Take('-')) return -Unary();
        if (Take('(')) {
            const double value = Sum();
            if (!Take(')')) Fail("missing ')'");
            return value;
        }
        SkipSpaces();
        if (pos_ < text_.size() &&
            (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.'))
            return Number();
        return NameOrCall();
    }

    double Number() {
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is always '.'. It stops at the
        // first character it cannot use, as at the ')' in "6)".
        const auto [end, error] = std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
        if (error != std::errc()) Fail("bad number");
        pos_ = static_cast<size_t>(end - text_.data());
        return value;
    }

    double NameOrCall() {
        const size_t start = pos_;
        // Names here hold letters, digits and underscores. A value named "a-b" is therefore
        // reachable as a whole placeholder, while inside arithmetic it reads as a minus b.
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
            ++pos_;
        const std::string name(text_.substr(start, pos_ - start));
        if (name.empty()) Fail("expected a number or a name");
        if (Take('(')) {
            // Arguments are full sums, so calls can nest, and an empty argument list fails when
            // Sum finds nothing to read.
            std::vector<double> args{Sum()};
            while (Take(',')) args.push_back(Sum());
            if (!Take(')')) Fail("missing ')' after the arguments of " + name);
            if ((name == "min" || name == "max") && args.size() >= 2)
                return name == "min" ? *std::min_element(args.begin(), args.end())
                                     : *std::max_element(args.begin(), args.end());
            Fail("unknown function " + name + " with " + std::to_string(args.size()) + " arguments");
        }
        const auto found = values_.find(name);
        if (found == values_.end()) Fail("no value named " + name);
        double value = 0;
        const std::string& text = found->second;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be numeric: "256" is accepted, "256px" and "#f3d9a4" are not.
        if (error != std::errc() || end != text.data() + text.size())
            Fail("the value of " + name + " is not a number: " + text);
        return value;
    }
};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::string FormatNumber(double value) {
    // Results within 1e-9 of a whole number print without decimals, which hides floating-point
    // noise: 6.0000000001 becomes "6".
    if (std::abs(value - std::round(value)) < 1e-9)
        return fmt::format("{}", static_cast<long long>(std::round(value)));
    // Three decimals, then trailing zeros go: 2.5 is "2.500" and ends as "2.5". The point stops
    // the trimming, so 100.0004 becomes "100." and then "100", keeping the zeros of the whole
    // part.
    std::string text = fmt::format("{:.3f}", value);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::string error;
    auto text = engine::File::ReadAllText(path, error);
    if (!text) throw std::runtime_error("cannot read " + path.string() + ": " + error);
    return *text;
}

// Everything before the root element (XML declaration, comments, doctype) goes, so that the
// file can stand inside another document.
std::string_view WithoutProlog(std::string_view text) {
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        if (pos + 1 < text.size() && text[pos + 1] != '?' && text[pos + 1] != '!') return text.substr(pos);
        // Comments are skipped as a whole because they may contain tags; "<!-- <g> -->" would
        // otherwise look like the root. Declarations are passed one '<' at a time. Text with no
        // root element comes back unchanged.
        if (text.substr(pos, 4) == "<!--") {
            const size_t end = text.find("-->", pos);
            if (end == std::string_view::npos) break;
            pos = end + 3;
        } else {
            ++pos;
        }
    }
    return text;
}

// Three bytes make four characters of six bits each. A remainder is padded with '=': "Man" gives
// "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==".
std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the unsigned casts, a byte of 128 or more could be sign-extended and overwrite
        // the bits of its neighbours.
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += kAlphabet[n >> 6 & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

template <typename Map>
const std::filesystem::path& Lookup(const Map& map, const std::string& name, const char* kind) {
    const auto found = map.find(name);
    if (found == map.end()) throw std::runtime_error(std::string("no ") + kind + " named " + name);
    return found->second;
}

// `values` grows with every {{set:...}}, so a file included early can change the defaults that
// the template set before it.
std::string Expand(std::string_view text, const TemplateInputs& inputs,
                   std::map<std::string, std::string>& values, int depth) {
    if (depth > kMaxIncludeDepth) throw std::runtime_error("includes nested too deeply");
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        // The nearest "}}" closes the placeholder, so placeholders cannot nest.
        const size_t close = text.find("}}", open + 2);
        if (close == std::string_view::npos) throw std::runtime_error("a '{{' without its '}}'");
        out.append(text.substr(pos, open - pos));
        const std::string_view body = Trim(text.substr(open + 2, close - open - 2));
        try {
            // The order matters: directives come first, then an exact value name, then arithmetic.
            // That lets a text value such as "#f3d9a4" be inserted as it is, without having to be
            // a number.
            if (body.starts_with("include:")) {
                const std::string name(Trim(body.substr(8)));
                // The file's text is a temporary that lives until this statement ends, so the view
                // into it stays valid throughout the nested Expand.
                out += Expand(WithoutProlog(ReadFile(Lookup(inputs.includes, name, "include"))), inputs,
                              values, depth + 1);
            } else if (body.starts_with("embed:")) {
                const std::string name(Trim(body.substr(6)));
                out += "data:image/png;base64," +
                       Base64(ReadFile(Lookup(inputs.embeds, name, "embedded picture")));
            } else if (body.starts_with("set:")) {
                const std::string_view assignment = body.substr(4);
                const size_t eq = assignment.find('=');
                const std::string name(Trim(assignment.substr(0, eq)));
                if (eq == std::string_view::npos || name.empty())
                    throw std::runtime_error("wants set:name = value");
                // The right side is evaluated before the store, so with pad = 6, "set:pad = pad *
                // 2" stores 12. The stored text is rounded to three decimals: after "set:t = 1 /
                // 3", t * 3 gives 0.999.
                values[name] = FormatNumber(EvaluateExpression(assignment.substr(eq + 1), values));
            } else if (const auto value = values.find(std::string(body)); value != values.end()) {
                out += value->second;
            } else {
                out += FormatNumber(EvaluateExpression(body, values));
            }
        } catch (const std::runtime_error& error) {
            // Nested levels add up, so an error in an included file reads "{{include:skin}}:
            // {{x}}: ..." and shows the way to it.
            throw std::runtime_error("{{" + std::string(body) + "}}: " + error.what());
        }
        pos = close + 2;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

double EvaluateExpression(std::string_view expression, const std::map<std::string, std::string>& values) {
    return ExpressionParser(expression, values).Parse();
}

std::string ExpandTemplate(std::string_view text, const TemplateInputs& inputs) {
    // Working on a copy keeps assignments made by the template out of the caller's inputs.
    std::map<std::string, std::string> values = inputs.values;
    return Expand(text, inputs, values, 0);
}

}  // namespace art
