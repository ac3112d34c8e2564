/*
 * Builds the dialog for one conference row and moves its values between a record and the editors.
 * SetRow keeps the whole record and shows its fields, Validate checks the number and the title,
 * and Row gives the edited record back. The editors are created in the constructor, so the other
 * methods use them without null checks.
 */
#include "ScienceReportForumsEditFormUnit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

// Closes through its buttons only while there are unsaved changes.
TScienceReportForumsEditForm::TScienceReportForumsEditForm(QObject *Owner)
    : TScienceReportRowDialog(Owner, "ScienceReportForumsEditForm", TCloseWithChanges::Refuse, 0, 0)
{
    UnitName = QStringLiteral("ScienceReportForumsEditFormUnit");
    cxNum = AddEdit("cxNum", QStringLiteral("№ п/п"));
    cxNum->setMaximumWidth(100);
    cxTitle = AddEdit("cxTitle", QStringLiteral("Наименование органа военного управления"));
    cxPlace = AddEdit("cxPlace", QStringLiteral("НИО (где проводилось мероприятие)"));
    cxTema = AddEdit("cxTema", QStringLiteral("Тема конференции"));
    cxGoal = AddMemo("cxGoal", QStringLiteral("Цель"));
    cxMembers = AddMemo("cxMembers", QStringLiteral("Состав участников"));
    cxOrators = AddMemo("cxOrators", QStringLiteral("Количество выступающих (с указанием тем, авторов доклада)"));
    cxResults = AddMemo("cxResults", QStringLiteral("Выводы конференции"));
    cxLaborFact = AddEdit("cxLaborFact", QStringLiteral("Трудозатраты фактические"));
    FinishCreate();
}

void TScienceReportForumsEditForm::SetRow(const TScienceReportForumRec &Row)
{
    m_row = Row;
    Fill([this, &Row] {
        cxNum->setText(QString::number(Row.num));
        cxTitle->setText(Row.title);
        cxPlace->setText(Row.place);
        cxTema->setText(Row.tema);
        cxGoal->setPlainText(Row.goal);
        cxMembers->setPlainText(Row.members);
        cxOrators->setPlainText(Row.orators);
        cxResults->setPlainText(Row.results);
        cxLaborFact->setText(Row.labor_fact);
    });
}

TScienceReportForumRec TScienceReportForumsEditForm::Row() const
{
    // Starts from the record kept by SetRow, so a field without an editor here goes back as it
    // came.
    TScienceReportForumRec r = m_row;
    // toInt gives 0 for text that is not a number: " 12 " becomes 12, "abc" becomes 0. Row does
    // not report this; CheckNumber in Validate looks at the field.
    r.num = cxNum->text().trimmed().toInt();
    r.title = cxTitle->text();
    r.place = cxPlace->text();
    r.tema = cxTema->text();
    r.goal = cxGoal->toPlainText();
    r.members = cxMembers->toPlainText();
    r.orators = cxOrators->toPlainText();
    r.results = cxResults->toPlainText();
    r.labor_fact = cxLaborFact->text();
    return r;
}

bool TScienceReportForumsEditForm::Validate()
{
    if (!CheckNumber(cxNum))
        return false;
    // A title of spaces counts as empty. The trim serves this test alone, as Row returns the title
    // with its outer spaces.
    if (cxTitle->text().trimmed().isEmpty())
        return Refuse(cxTitle, QStringLiteral("Поле \"Наименование органа военного управления\" должно быть заполнено"));
    return true;
}
