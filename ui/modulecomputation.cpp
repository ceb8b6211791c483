/*
 * Turns the module page's request into a circuit problem, solves it, and words the figures and
 * errors for the window. arrayParameters() is the common base: computeModule() solves what it
 * returns, and shadeCsv() writes out the same list of shaded cells. readShadeCsv() goes the other
 * way, from the irradiance in a file to levels relative to G. Cells count from 0 in ModuleShade
 * but from 1 in the circuit's list and the file.
 */
#include "ui/modulecomputation.h"

#include "circuit/shadefile.h"
#include "platform/numbertext.h"
#include "ui/windowmessage.h"

#include <QCoreApplication>

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks below; otherwise the lookup finds
// nothing and returns the source text.
QString translated(const char *text)
{
    return QCoreApplication::translate("ModuleComputation", text);
}

QString number(double value, int digits = 6)
{
    return QString::fromStdString(fp::significantText(value, digits));
}

} // namespace

circuit::ArrayParameters arrayParameters(const ModuleRequest &request)
{
    circuit::ArrayParameters p;
    p.cell = request.device.cell;
    p.second = request.device.second;
    p.temperature = request.device.temperature;
    p.G = request.device.conditions.G;
    p.Tcell = request.device.conditions.Tcell;
    p.breakdown = request.breakdown;
    p.bypass = request.bypass;
    p.layout.cells = request.device.conditions.cells;
    p.layout.substrings = request.substrings;
    // Lists a cell only if its level isn't 1 or it has a temperature of its own. A level of 0.3
    // under G = 800 becomes 240 W/m².
    for (int c = 0; c < request.shade.cells(); ++c) {
        if (request.shade.level(c) != 1 || request.shade.Tcell(c))
            p.shade.push_back({1, 1, c + 1, request.shade.level(c) * p.G, request.shade.Tcell(c)});
    }
    return p;
}

ModuleResult computeModule(const ModuleRequest &request)
{
    ModuleResult result;
    circuit::ArrayParameters p = arrayParameters(request);
    auto shaded = std::make_shared<circuit::Array>(p);
    result.solution = shaded->solve();
    result.array = std::move(shaded);
    // Without shaded cells the first solution already is the unshaded one, which saves a second
    // solve.
    if (p.shade.empty()) {
        result.unshadedCurve = result.solution.curve;
        result.unshadedPmax = result.solution.figures.Pmax;
    } else {
        p.shade.clear();
        const circuit::ArraySolution unshaded = circuit::Array(p).solve();
        result.unshadedCurve = unshaded.curve;
        result.unshadedPmax = unshaded.figures.Pmax;
    }
    return result;
}

std::string shadeCsv(const ModuleRequest &request)
{
    std::string text = "cell,G,Tcell\n";
    for (const circuit::ShadedCell &c : arrayParameters(request).shade) {
        text += std::to_string(c.cell) + ',' + fp::shortestText(c.G) + ',';
        // A cell without its own temperature leaves the last column empty, as in "7,240,".
        if (c.Tcell)
            text += fp::shortestText(*c.Tcell);
        text += '\n';
    }
    return text;
}

ModuleShade readShadeCsv(const std::string &path, int cells, double G)
{
    circuit::Layout layout;
    layout.cells = cells;
    ModuleShade shade(cells);
    for (const circuit::ShadedCell &c : circuit::readShadeFile(path, layout)) {
        // 240 W/m² under G = 800 gives back the level 0.3. With G at 0 or below there is no usable
        // ratio, and the level becomes 0.
        shade.setLevel(c.cell - 1, G > 0 ? c.G / G : 0);
        shade.setTcell(c.cell - 1, c.Tcell);
    }
    return shade;
}

QString moduleFiguresText(const ModuleResult &result)
{
    const model::ExactFigures &f = result.solution.figures;
    QString text;
    text += QStringLiteral("Voc\t%1 V\nIsc\t%2 A\nPmax\t%3 W\nVmp\t%4 V\nImp\t%5 A\n")
                .arg(number(f.Voc), number(f.Isc), number(f.Pmax), number(f.Vmp), number(f.Imp));
    if (f.FF)
        text += QStringLiteral("FF\t%1\n").arg(number(*f.FF));
    text += QStringLiteral("Eff\t%1 %\n").arg(number(f.efficiency));
    // Negative for a loss: 150 W instead of 200 W gives 100 * (0.75 - 1) = -25 %. Left out unless
    // the unshaded power is positive, since it is the divisor.
    if (result.unshadedPmax > 0)
        text += translated(QT_TRANSLATE_NOOP("ModuleComputation", "影なしとの差\t%1 %\n"))
                    .arg(number(100 * (f.Pmax / result.unshadedPmax - 1), 4));
    text += translated(QT_TRANSLATE_NOOP("ModuleComputation", "極大\tV [V]\tI [A]\tP [W]\n"));
    for (const circuit::PowerMaximum &m : result.solution.maxima) {
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(m.global ? translated(QT_TRANSLATE_NOOP("ModuleComputation", "最大")) : QString(),
                         number(m.V, 9), number(m.I, 9), number(m.P, 9));
    }
    return text;
}

QString moduleErrorText(const std::exception &error)
{
    if (const auto *circuitError = dynamic_cast<const circuit::CircuitError *>(&error)) {
        using circuit::Field;
        switch (circuitError->field()) {
        case Field::BypassVoltage:
            return translated(QT_TRANSLATE_NOOP("ModuleComputation", "Vf は 0 以上でなければなりません"));
        case Field::BreakdownFactor:
            return translated(QT_TRANSLATE_NOOP("ModuleComputation", "a は 0 以上でなければなりません"));
        case Field::BreakdownVoltage:
            return translated(QT_TRANSLATE_NOOP("ModuleComputation", "Vbr は 0 より小さくなければなりません"));
        case Field::BreakdownExponent:
            return translated(QT_TRANSLATE_NOOP("ModuleComputation", "m は 0 より大きくなければなりません"));
        case Field::Substrings:
            return translated(QT_TRANSLATE_NOOP("ModuleComputation", "サブストリングの大きさがセル数と合いません"));
        // Other fields go on to windowMessage() at the end.
        default:
            break;
        }
    }
    if (const auto *shadeError = dynamic_cast<const circuit::ShadeError *>(&error)) {
        // Only a positive line number is worth naming; otherwise the message speaks of the file as
        // a whole.
        if (shadeError->line() > 0)
            return translated(QT_TRANSLATE_NOOP("ModuleComputation", "影のファイルの %1 行目を読めません: %2"))
                .arg(shadeError->line())
                .arg(QString::fromStdString(error.what()));
        return translated(QT_TRANSLATE_NOOP("ModuleComputation", "影のファイルを読めません: %1"))
            .arg(QString::fromStdString(error.what()));
    }
    return windowMessage(error);
}
