/*
 * Lets the user type a number, a title and a description and inserts them as a new topic of one
 * discipline. The discipline key arrives through CreateForCourse, and the OK handler checks the
 * input, looks for a clash and then inserts. A failed check shows a warning and leaves the dialog
 * open with the typed text. The new key is kept in the form for the opener to read after the
 * dialog closes.
 */
#include "TemaEditFormUnit.h"

#include "Format.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Creation is deferred in the base class and completed by FinishCreate as the last step, when the
// controls and their connections already exist.
TTemaEditForm::TTemaEditForm(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    setObjectName(QStringLiteral("TemaEditForm"));
    setWindowTitle(QStringLiteral("Создание темы"));
    auto *root = new QVBoxLayout(ClientArea());
    auto *form = new QFormLayout;
    edtNum = new QLineEdit(ClientArea());
    edtNum->setObjectName(QStringLiteral("edtNum"));
    edtTitle = new QLineEdit(ClientArea());
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtDesc = new QPlainTextEdit(ClientArea());
    edtDesc->setObjectName(QStringLiteral("edtDesc"));
    form->addRow(QStringLiteral("№"), edtNum);
    form->addRow(QStringLiteral("Название"), edtTitle);
    form->addRow(QStringLiteral("Описание"), edtDesc);
    root->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button2 = new QPushButton(QStringLiteral("OK"), ClientArea());
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("cancel", true);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    root->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("Button2Click"), [this] { Button2Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    FinishCreate();
}

// The keys are set after the constructor has run, so code reached from FinishCreate still sees
// zeros in them. A form built by the constructor alone keeps discipline 0.
TTemaEditForm *TTemaEditForm::CreateForCourse(QObject *Owner, qint32 Key1, qint32 Key2, qint32 CourseId)
{
    auto *f = new TTemaEditForm(Owner);
    f->m_key1 = Key1;
    f->m_key2 = Key2;
    f->m_courseId = CourseId;
    return f;
}

void TTemaEditForm::Button2Click()
{
    if (edtNum->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Задайте номер"));
        return;
    }
    if (edtTitle->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Задайте название"));
        return;
    }
    // Equal ignoring case, not a pattern: "%" or "_" typed in a title must
    // not match other topics.
    QVariant count;
    // One match is enough, on the number or on the title, and just topics of the same discipline
    // count. With topic 3 "Intro" present, both 3 "Other" and 4 "INTRO" are refused.
    dataModule().GetValueFromSQL(
        count, xp::format(QStringLiteral("select count(*) from organizations where cid=%0:d  and (lower(title_index) = "
                                         "lower(%1:s) and %1:s<>'' or lower(title) = lower(%2:s)) "),
                          {m_courseId, SqlStringLiteral(edtNum->text()), SqlStringLiteral(edtTitle->text())}));
    if (VarToIntDef(count, 0) != 0) {
        ShowWarning(QStringLiteral("Такая тема уже существует"));
        return;
    }
    QVariant oid;
    // The insert returns the generated key in the same statement, so no second query has to find
    // the new row. The values must follow the column order, with the user's Mid last.
    dataModule().GetValueFromSQL(
        oid, xp::format(QStringLiteral("insert into organizations( title_index,title,description, cid,level,prev_ref,module,"
                                       "__teacher_mid) values (%s,%s,%s, %d,0,-1,0,%d) returning oid "),
                        {SqlStringLiteral(edtNum->text()), SqlStringLiteral(edtTitle->text()),
                         SqlStringLiteral(edtDesc->toPlainText().trimmed()), m_courseId,
                         qint32(xpApp().GetUserInfo()->Mid)}));
    // The key is stored before the modal result is set, because openers read Oid once they see OK.
    m_oid = VarToIntDef(oid, 0);
    SetModalResult(mrOk);
}
