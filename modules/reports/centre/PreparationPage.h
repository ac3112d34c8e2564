// What the report preparations read from the parameter page, by control
// name, and the small steps they all take: one set for every family.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class TcxCheckComboBox;
class TcxDateEdit;
class TxpLumeraMainForm;
struct TReportRun;

namespace report_prep {

// Every reader answers for a missing control: no key (0), no index (-1), an
// empty text, not checked, no date.
class TPreparationPage
{
public:
    explicit TPreparationPage(const TxpLumeraMainForm &Form) : Form(Form) {}

    QComboBox *combo(const char *Name) const;
    TcxCheckComboBox *checkCombo(const char *Name) const;
    TcxDateEdit *dateEdit(const char *Name) const;

    // The chosen item's key, 0 without a choice.
    qint64 key(const char *Name) const;
    QString keyText(const char *Name) const;
    int index(const char *Name) const;
    // The combo's text.
    QString text(const char *Name) const;
    // The text of a combo or of a line edit.
    QString shownText(const char *Name) const;
    QString editText(const char *Name) const;
    // A radio button or a check box.
    bool checked(const char *Name) const;
    // A radio button only: a check box of the name reads as not checked.
    bool radioChecked(const char *Name) const;
    QDate date(const char *Name) const;
    // The date as dd.mm.yyyy.
    QString dateShown(const char *Name) const;
    // The checked keys, joined by Separator.
    QString checkedKeys(const char *Name, const QString &Separator = QStringLiteral(",")) const;
    // All the keys, joined by Separator.
    QString allKeys(const char *Name, const QString &Separator) const;

    const TxpLumeraMainForm &Form;
};

// A setting of the options table as text.
QString option(const char *Name);
// A variable of the run's template.
void set(TReportRun &Run, const char *Name, const QVariant &Value);
// "1,2,3" as its numbers.
QList<int> keyList(const QString &Keys);
// The date as dd.mm.yyyy.
QString dateShown(const QDate &Date);

} // namespace report_prep
