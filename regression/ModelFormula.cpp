#include "regression/ModelFormula.h"

#include <muParser.h>

#include <algorithm>
#include <cmath>

namespace zeq {

namespace {
double add(double a, double b) { return a + b; }
double subtract(double a, double b) { return a - b; }
double multiply(double a, double b) { return a * b; }
double divide(double a, double b) { return a / b; }
double power(double a, double b) { return std::pow(a, b); }
double log10Of(double a) { return std::log10(a); }

// Only the arithmetic operators: comparisons, logic and assignment are no part of a model.
void defineOperators(mu::Parser& parser) {
    parser.EnableBuiltInOprt(false);
    parser.DefineOprt("+", add, mu::prADD_SUB);
    parser.DefineOprt("-", subtract, mu::prADD_SUB);
    parser.DefineOprt("*", multiply, mu::prMUL_DIV);
    parser.DefineOprt("/", divide, mu::prMUL_DIV);
    parser.DefineOprt("^", power, mu::prPOW, mu::oaRIGHT);
}
}  // namespace

ModelFormula::ModelFormula(QString text)
    : m_text(std::move(text)), m_parser(std::make_unique<mu::Parser>()) {}

ModelFormula::~ModelFormula() = default;

double* ModelFormula::addParameter(const char* name, void* formula) {
    auto* self = static_cast<ModelFormula*>(formula);
    self->m_names.append(QString::fromUtf8(name));
    self->m_values.push_back(1.0);
    return &self->m_values.back();
}

ModelFormula::ParseResult ModelFormula::parse(const QString& text) {
    std::unique_ptr<ModelFormula> formula(new ModelFormula(text));
    mu::Parser& parser = *formula->m_parser;
    try {
        defineOperators(parser);
        parser.DefineFun("log", log10Of);  // the parser's own log is natural
        parser.DefineVar("x", &formula->m_x);
        parser.SetVarFactory(&ModelFormula::addParameter, formula.get());
        parser.SetExpr(text.toLower().toStdString());
        parser.Eval();  // parses now, so the parameters are known
    } catch (const mu::Parser::exception_type& e) {
        // The parser pads the text with a blank: a fault at the end is reported one place beyond.
        const int position = std::min(int(e.GetPos()), int(text.size()));
        return {nullptr, QString::fromStdString(e.GetMsg()), position};
    }
    return {std::move(formula), QString(), -1};
}

double ModelFormula::evaluate(double x, std::span<const double> parameters) const {
    m_x = x;
    std::copy_n(parameters.begin(), std::min(parameters.size(), m_values.size()), m_values.begin());
    return m_parser->Eval();
}

}  // namespace zeq
