/*
 * Lists the receive plans of a chosen admission year with their pass grades and prepares a plan's
 * grade row before it is edited. The constructor builds the year filter first, FormCreate then
 * fills it, and from there a change of year leads to Refresh, with GetSQL reading the selected key
 * for the new query. The m_filling flag keeps the filling of the combo from starting such a
 * refresh. BeforeEdit inserts the grade row of a plan that has none yet.
 */
#include "TEGEPassGradeLookForm.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>

TEGEPassGradeLookForm::TEGEPassGradeLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    // The controls must exist before FinishLookCreate, because FormCreate and GetSQL use cbYear
    // without a null check.
    buildUi();
    FinishLookCreate();
}

void TEGEPassGradeLookForm::buildUi()
{
    setObjectName(QStringLiteral("EGEPassGradeLookForm"));
    setWindowTitle(QStringLiteral("Организация приема кандидатов"));
    AccessGroup = QStringLiteral("Режимы");
    AccessObject = QStringLiteral("Организация приема кандидатов");
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    lblYear = new QLabel(QStringLiteral("Год набора"), top);
    cbYear = new TcxComboBox(top);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setStyle(TComboBoxStyle::csDropDownList);
    cbYear->setMinimumWidth(200);
    cbYear->loaded();
    lblYear->setBuddy(cbYear);
    lblOPOP = new QLabel(QStringLiteral("ОПОП"), top);
    cbOPOP = new TcxComboBox(top);
    cbOPOP->setObjectName(QStringLiteral("cbOPOP"));
    cbOPOP->loaded();
    lblOPOP->hide();
    cbOPOP->hide();
    row->addWidget(lblYear);
    row->addWidget(cbYear);
    row->addWidget(lblOPOP);
    row->addWidget(cbOPOP);
    row->addStretch(1);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    // The signal is also emitted when code changes the index, so the handler has to tell a fill
    // from a choice by itself.
    connect(cbYear, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        Guard(QStringLiteral("cbYearPropertiesEditValueChanged"), [this] { cbYearPropertiesEditValueChanged(); });
    });
}

void TEGEPassGradeLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    {
        m_filling = true;
        // The guard drops the flag even if the fill throws; otherwise later year changes would be
        // ignored.
        const auto filled = qScopeGuard([this] { m_filling = false; });
        dataModule().FillComboFromSQL(cbYear,
                                      QStringLiteral("SELECT sy.syid, sy.name FROM studyyears sy JOIN school_year s ON "
                                                     "s.xp_key = sy.school_year ORDER BY s.begdate DESC"),
                                      true, false);
        // Key 0 means no year filter: GetSQL then produces a condition that holds for each plan.
        SelectComboByKey(cbYear, 0);
    }
    SetTableName(QStringLiteral("receive_pass_grade"));
    // The listed rows are plans, while the table set above holds grades; planid is the column that
    // links the two.
    SetKeyField(QStringLiteral("planid"));
    AddButton->hide();
    DeleteButton->hide();
    CloneButton->hide();
}

void TEGEPassGradeLookForm::SetAccess()
{
    TxpLookForm::SetAccess();
    // Hidden again after the base call, so that whatever access rights do to these buttons, they
    // end up hidden.
    AddButton->hide();
    DeleteButton->hide();
    CloneButton->hide();
}

void TEGEPassGradeLookForm::GetSQL(QString &SQL)
{
    const qint64 year = GetSelectedKey(cbYear, 0);
    // Year 7 gives "7 = 0 OR rp.yearid = 7", and year 0 gives "0 = 0 OR ...", which lets plans of
    // all years through. The left joins keep plans without a military profession or a grade row in
    // the list, with empty cells.
    SQL = xp::format(
        QStringLiteral("SELECT rp.planid, sy.name AS \"Год набора\", td.training_index AS \"Код\", td.training_direct AS "
                       "\"Специальность\", mp.shortname AS \"Код ВС\", mp.name AS \"Военная специальность\", "
                       "pg.russ_pass AS \"Русский Язык\", pg.math_pass AS \"Математика\", pg.info_pass AS \"Информатика\", "
                       "pg.hist_pass AS \"История\", pg.phys_pass AS \"Физика\", pg.geog_pass AS \"География\" "
                       "FROM receiveplan rp JOIN studyyears sy ON sy.syid = rp.yearid "
                       "JOIN edu_direction ed ON ed.edu_direct_id = rp.edudirection "
                       "JOIN training_directions td ON td.training_direct_id = ed.training_direct_id "
                       "JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
                       "LEFT JOIN militaryprofession mp ON mp.mpid = rp.militaryprofession "
                       "LEFT JOIN receive_pass_grade pg ON pg.planid = rp.planid "
                       "WHERE (%0:d = 0 OR rp.yearid = %0:d) AND ps.education_level IN (1, 2, 3) "
                       "ORDER BY sy.name, td.training_index, td.training_direct"),
        {year});
}

void TEGEPassGradeLookForm::cbYearPropertiesEditValueChanged()
{
    if (m_filling || !DataSource())
        return;
    Refresh();
}

void TEGEPassGradeLookForm::BeforeEdit(QObject *Sender, bool &Allow)
{
    TxpLookForm::BeforeEdit(Sender, Allow);
    const qint32 plan = DataSource()->CurrentID();
    // The count keeps a second edit of the same plan from inserting another row; the insert sets
    // planid and leaves the grades to the edit.
    if (plan > 0 && xp::sqlInt(xp::format(QStringLiteral("select count(*) FROM receive_pass_grade where planid=%d"), {plan})) == 0)
        dataModule().ExecuteSQL(xp::format(QStringLiteral("insert into receive_pass_grade(planid) values (%d);"), {plan}));
    Allow = true;
}
