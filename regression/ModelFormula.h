#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <span>

namespace mu {
class Parser;
}

namespace zeq {

// A model for Y in the variable x, as an equation list writes it: "a+b*log(x)+c*log(x)^2".
//
// - Every identifier other than x and the function names is a parameter; parameters are listed
//   in the order of their first appearance. Names are case-insensitive: the text is read in
//   lower case, so "A" and "a" are one parameter, reported as "a".
// - Operators + - * / ^ and parentheses. ^ binds tighter than * and /, and is right-associative:
//   2^3^2 is 2^(3^2) = 512. A sign binds looser than ^: -x^2 is -(x^2).
// - Functions: log (base 10), ln (natural), exp, sqrt, abs, sin, cos, tan, asin, acos, atan,
//   sinh, cosh, tanh and the other built-ins of the parser (log2, log10, sign, rint, min, max).
// - Evaluation never throws: a value outside a function's domain gives NaN or an infinity.
class ModelFormula {
public:
    struct ParseResult {
        std::unique_ptr<ModelFormula> formula;  // null when the text does not parse
        QString reason;                         // the parser's message when it does not
        int position = -1;                      // character position of the fault, -1 if none
    };

    static ParseResult parse(const QString& text);

    ~ModelFormula();
    ModelFormula(const ModelFormula&) = delete;
    ModelFormula& operator=(const ModelFormula&) = delete;

    const QString& text() const { return m_text; }
    const QStringList& parameterNames() const { return m_names; }

    // Y at x for `parameters`, given in the order of parameterNames().
    double evaluate(double x, std::span<const double> parameters) const;

private:
    explicit ModelFormula(QString text);
    static double* addParameter(const char* name, void* formula);

    QString m_text;
    QStringList m_names;
    std::unique_ptr<mu::Parser> m_parser;
    // The parser holds pointers to these: a deque keeps its elements in place as it grows.
    mutable double m_x = 0;
    mutable std::deque<double> m_values;
};

}  // namespace zeq
