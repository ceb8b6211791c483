/*
 * Turns a caught exception into a line of text for the error box. The handler wrapper passes it to
 * a chain of casts that picks the wording by type; domain errors are then looked up by their
 * broken rule in a table. The Japanese literals double as translation keys, so an edited literal
 * without a matching translation entry shows in Japanese.
 */
#include "ui/windowmessage.h"

#include "model/characteristicrun.h"
#include "model/conditiontable.h"
#include "model/exactcell.h"
#include "platform/fpfault.h"
#include "platform/numbertext.h"
#include "ui/mirelkaapplication.h"
#include "ui/wholefile.h"

#include <QCoreApplication>

#include <array>
#include <cstring>

namespace {

QString translated(const char *text)
{
    // This context must stay equal to the one in the QT_TRANSLATE_NOOP marks, or the lookup
    // misses.
    return QCoreApplication::translate("WindowMessage", text);
}

// The grid search's faults as the main window words them (fp::faultMessage).
QString faultText(fp::Fault fault)
{
    switch (fault) {
    case fp::Fault::InvalidOperation:
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "不正な浮動小数点数演算命令"));
    case fp::Fault::DivisionByZero:
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "0 による浮動小数点数除算"));
    case fp::Fault::Overflow:
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "浮動小数点数のオーバーフロー"));
    }
    return {};
}

struct RuleText {
    const char *rule;
    const char *text; // %1: the field
};

// The marks only tag the literals for extraction; translation waits until domainText runs, because
// this table is built before any translator is installed.
const std::array<RuleText, 7> ruleTexts{{
    {model::rule::finite, QT_TRANSLATE_NOOP("WindowMessage", "%1 は有限の数でなければなりません")},
    {model::rule::nonNegative, QT_TRANSLATE_NOOP("WindowMessage", "%1 は 0 以上でなければなりません")},
    {model::rule::positive, QT_TRANSLATE_NOOP("WindowMessage", "%1 は 0 より大きくなければなりません")},
    {model::rule::finitePositive, QT_TRANSLATE_NOOP("WindowMessage", "%1 は 0 より大きい有限の数でなければなりません")},
    {model::rule::finiteNonNegative, QT_TRANSLATE_NOOP("WindowMessage", "%1 は 0 以上の有限の数でなければなりません")},
    {model::rule::withinDouble, QT_TRANSLATE_NOOP("WindowMessage", "%1 が double の範囲を超えます")},
    {model::cellsRule, QT_TRANSLATE_NOOP("WindowMessage", "%1 は 1 から 1000000 までの整数でなければなりません")},
}};

QString domainText(const model::DomainError &error)
{
    // Compared by content and ahead of the table, since this message is matched as a whole and not
    // by rule.
    if (std::strcmp(error.what(), model::figuresBeyondDouble) == 0)
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "このセルの数値は double の範囲を超えます"));
    for (const RuleText &rule : ruleTexts) {
        // A field "T" that breaks model::rule::positive gives "T は 0 より大きくなければなりません".
        if (error.rule() == rule.rule)
            return translated(rule.text).arg(QString::fromStdString(error.field()));
    }
    // A rule absent from the table falls back to the exception's own text, untranslated.
    return QString::fromStdString(error.what());
}

} // namespace

QString windowMessage(const std::exception &error)
{
    if (const auto *fault = dynamic_cast<const fp::FloatingPointError *>(&error))
        return faultText(fault->fault());
    if (dynamic_cast<const model::NoConvergenceError *>(&error))
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "どの電圧でも電流が収束しませんでした"));
    if (const auto *conversion = dynamic_cast<const fp::ConversionError *>(&error))
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "'%1' は浮動小数点数ではありません"))
            .arg(QString::fromStdString(conversion->text()));
    if (const auto *domain = dynamic_cast<const model::DomainError *>(&error))
        return domainText(*domain);
    // Uses the path and not what(), whose sentence is fixed in Japanese.
    if (const auto *file = dynamic_cast<const FileWriteError *>(&error))
        return translated(QT_TRANSLATE_NOOP("WindowMessage", "'%1' に書き込めません")).arg(file->path());
    return QString::fromStdString(error.what());
}

void runWindowHandler(const std::function<void()> &handler)
{
    try {
        // Exceptions not derived from std::exception pass through to the caller.
        handler();
    } catch (const std::exception &error) {
        MirelkaApplication::instance()->showErrorText(windowMessage(error));
    }
}
