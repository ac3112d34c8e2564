/*
 * Turns named controls of the report's parameter page into plain values: keys, positions, texts,
 * ticks and dates. Three typed lookups find a combo, a check combo or a date edit and may return
 * null; the readers built on them test the pointer before using it. Nothing is cached, so a reader
 * called twice can answer differently if the page changed in between. The free functions cover the
 * steps around the page: reading an option, setting a template variable and converting key lists
 * and dates.
 */
#include "PreparationPage.h"

#include "ModuleSql.h"
#include "ReportRun.h"
#include "SqlText.h"
#include "cxCheckComboBox.h"
#include "cxeditors.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpEducationMainFormUnit.h"
#include "xpMemParamManagerUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace report_prep {

QComboBox *TPreparationPage::combo(const char *Name) const
{
    return Form.ParamControlAs<QComboBox>(QString::fromLatin1(Name));
}

TcxCheckComboBox *TPreparationPage::checkCombo(const char *Name) const
{
    return Form.ParamControlAs<TcxCheckComboBox>(QString::fromLatin1(Name));
}

TcxDateEdit *TPreparationPage::dateEdit(const char *Name) const
{
    return Form.ParamControlAs<TcxDateEdit>(QString::fromLatin1(Name));
}

qint64 TPreparationPage::key(const char *Name) const
{
    const QComboBox *c = combo(Name);
    return c ? GetSelectedKey(c, 0) : 0;
}

QString TPreparationPage::keyText(const char *Name) const
{
    return QString::number(key(Name));
}

int TPreparationPage::index(const char *Name) const
{
    const QComboBox *c = combo(Name);
    return c ? c->currentIndex() : -1;
}

QString TPreparationPage::text(const char *Name) const
{
    const QComboBox *c = combo(Name);
    return c ? c->currentText() : QString();
}

// The cast of a null widget is null too, so a missing control falls through both tests to the
// empty text.
QString TPreparationPage::shownText(const char *Name) const
{
    const QWidget *w = Form.ParamControl(QString::fromLatin1(Name));
    if (const auto *c = qobject_cast<const QComboBox *>(w))
        return c->currentText();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    return {};
}

QString TPreparationPage::editText(const char *Name) const
{
    const auto *e = Form.ParamControlAs<QLineEdit>(QString::fromLatin1(Name));
    return e ? e->text() : QString();
}

// The name may belong to either kind of button, so both casts are tried; another kind of widget
// reads as not checked.
bool TPreparationPage::checked(const char *Name) const
{
    const QWidget *w = Form.ParamControl(QString::fromLatin1(Name));
    if (const auto *r = qobject_cast<const QRadioButton *>(w))
        return r->isChecked();
    if (const auto *b = qobject_cast<const QCheckBox *>(w))
        return b->isChecked();
    return false;
}

bool TPreparationPage::radioChecked(const char *Name) const
{
    const auto *r = Form.ParamControlAs<QRadioButton>(QString::fromLatin1(Name));
    return r && r->isChecked();
}

QDate TPreparationPage::date(const char *Name) const
{
    const TcxDateEdit *e = dateEdit(Name);
    return e ? e->Date() : QDate();
}

// The namespace is spelled out because the member of the same name hides the free function.
QString TPreparationPage::dateShown(const char *Name) const
{
    return report_prep::dateShown(date(Name));
}

// Splitting and rejoining drops empty parts: "4,,7" with the separator "; " becomes "4; 7".
QString TPreparationPage::checkedKeys(const char *Name, const QString &Separator) const
{
    const TcxCheckComboBox *c = checkCombo(Name);
    return c ? CheckComboCheckedKeysText(c).split(u',', Qt::SkipEmptyParts).join(Separator) : QString();
}

QString TPreparationPage::allKeys(const char *Name, const QString &Separator) const
{
    const TcxCheckComboBox *c = checkCombo(Name);
    return c ? CheckComboAllKeys(c, Separator) : QString();
}

// The value is stored as bytes, hence convert_from; the name enters the statement as a quoted
// literal.
QString option(const char *Name)
{
    return xp::sqlText(QStringLiteral("select convert_from(value, 'UTF8') as value from options o where name = %1")
                           .arg(SqlStringLiteral(QLatin1String(Name))));
}

void set(TReportRun &Run, const char *Name, const QVariant &Value)
{
    Run.Variables.SetParam(QString::fromUtf8(Name), Value);
}

// Blanks around a number are trimmed and empty parts skipped, so "1, 2,,3" gives 1, 2, 3. A part
// that is not an integer becomes 0.
QList<int> keyList(const QString &Keys)
{
    QList<int> list;
    for (const QString &k : Keys.split(u',', Qt::SkipEmptyParts))
        list << k.trimmed().toInt();
    return list;
}

QString dateShown(const QDate &Date)
{
    return shortDate(days(Date));
}

} // namespace report_prep
