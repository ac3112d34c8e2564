/*
 * Lists the self-examination reports of the school year picked in a combo box and creates the
 * missing ones on request. The key selected in cbYear drives both the list query and the creation.
 * Two SQL fragments, one with joins and one with conditions, are shared by the count, the insert
 * of reports and the insert of learners, so these steps pick groups by the same rules. The combo
 * has to be filled before the base class shows the list, because the query reads it.
 */
#include "xpSelfExaminationLookFormUnit.h"

#include "AdvGlowButton.h"
#include "ListFormEntry.h"
#include "ModuleContract.h"
#include "ModuleSql.h"
#include "ProgramMessages.h"
#include "SqlText.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

// The graduating groups of a school year: not foreign, in the direction's
// last study year (one more for a half year), of the levels that report.
QString selfExaminationFinalYear()
{
    // A direction of 4 years and 10 months ends in study year 5, and one of exactly 5 years also
    // in year 5. A direction with no length passes in whatever year the group is. The trailing
    // space lets a caller append a further AND.
    return QStringLiteral("COALESCE(mp.foreign_mp, 0) = 0 "
                          "AND (ed.p_mastering_y IS NULL OR ey.number = ed.p_mastering_y + CASE WHEN "
                          "COALESCE(ed.p_mastering_m, 0) <> 0 THEN 1 ELSE 0 END) "
                          "AND ((ps.education_level = 1 AND ok.idokin IN (1676, 1677, 2562)) OR ps.education_level = 2) ");
}

QString selfExaminationGroups()
{
    // The caller must supply a row source named gp with a gid column and format the %0:d left in
    // the text with the school year key. The inner joins drop groups without a specialty; the left
    // joins keep incomplete groups, which the conditions then judge.
    return QStringLiteral("JOIN groupname gn ON gn.gid = gp.gid "
                          "LEFT JOIN group_history gh ON gh.gid = gn.gid AND gh.school_year = %0:d "
                          "LEFT JOIN educationyears ey ON ey.number = gh.year "
                          "JOIN militaryprofession mp ON mp.mpid = gn.f_militaryprofession "
                          "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id "
                          "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level "
                          "LEFT JOIN okin ok ON ok.name = ps.okin_level ");
}

} // namespace

// The tag passed to the base defers its creation work, so the year panel can be built first and
// FinishLookCreate called after it.
TxpSelfExaminationLookForm::TxpSelfExaminationLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("xpSelfExaminationLookForm"));
    UnitName = QStringLiteral("xpSelfExaminationLookFormUnit");
    Panel1 = new QWidget(ClientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(Panel1);
    row->setContentsMargins(8, 4, 8, 4);
    cbYear = new TcxComboBox(Panel1);
    cbYear->setObjectName(QStringLiteral("cbYear"));
    cbYear->setMinimumWidth(200);
    lbSchoolYear = new QLabel(QStringLiteral("Учебный год"), Panel1);
    lbSchoolYear->setObjectName(QStringLiteral("lbSchoolYear"));
    lbSchoolYear->setBuddy(cbYear);
    RefreshButton = new TAdvGlowButton(Panel1);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    RefreshButton->setAutoDefault(false);
    row->addWidget(lbSchoolYear);
    row->addWidget(cbYear);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    // Index 0 puts the panel above what the layout already holds. The cast gives null for a layout
    // that is not a box layout, and the insertion is then skipped.
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, Panel1);
    FinishLookCreate();
    SetTableName(QStringLiteral("self_examination"));
    SetKeyField(QStringLiteral("id"));
    AccessGroup = GetAccessGroup();
    AccessObject = GetAccessSection();
    AddButton->setVisible(false);
    CloneButton->setVisible(false);
    // The bits are added with OR, so bits that were set earlier stay set.
    HiddenButtons |= 1 | 8;
    AddButton1 = AddCommandButton("AddButton1", QStringLiteral("Сформировать"), [this] { AddButton1Click(); }, TCommandPlace::First);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
}

QString TxpSelfExaminationLookForm::GetAccessGroup() const
{
    return QStringLiteral("Режимы");
}

QString TxpSelfExaminationLookForm::GetAccessSection() const
{
    return QStringLiteral("Отчеты о самообследовании/диагностической работе");
}

void TxpSelfExaminationLookForm::SetAccess()
{
    // The base call comes first, so the button follows the ReadOnly value that holds after it.
    TxpLookForm::SetAccess();
    AddButton1->setEnabled(!ReadOnly);
}

void TxpSelfExaminationLookForm::OnDoShow()
{
    // The combo is filled before the base OnDoShow, since GetSQL takes the year from it.
    FillSchoolYearCombo(cbYear, false);
    // Without a current year the fill's choice stands: the latest year begun,
    // never one still ahead.
    const qint64 year = xp::sqlInt(QStringLiteral("select xp_fget_cur_school_year(current_date) as F"));
    // The first entry is taken when the current year is not in the list or when the fill selected
    // nothing. An empty list gives index -1.
    if ((year > 0 && !SelectComboByKey(cbYear, year)) || cbYear->currentIndex() < 0)
        cbYear->setCurrentIndex(cbYear->count() > 0 ? 0 : -1);
    TxpLookForm::OnDoShow();
}

void TxpSelfExaminationLookForm::GetSQL(QString &SQL)
{
    // A report whose correct is null shows as 'Нет', because ELSE also catches null. The left
    // joins keep a report in the list even if its specialty or school year row is not found.
    SQL = xp::format(QStringLiteral("SELECT se.id, concat_ws(' ', mp.shortname, mp.name) AS \"Военная специальность\", "
                                    "mp.specialization AS \"Специализация\", sy.name AS \"Учебный год\", "
                                    "CASE WHEN se.correct THEN 'Да' ELSE 'Нет' END AS \"Соответствует\" "
                                    "FROM self_examination se "
                                    "LEFT JOIN militaryprofession mp ON mp.mpid = se.mpid "
                                    "LEFT JOIN school_year sy ON sy.xp_key = se.syid "
                                    "WHERE se.syid = %d ORDER BY mp.name"),
                     {GetSelectedKey(cbYear, 0)});
}

void TxpSelfExaminationLookForm::RefreshButtonClick()
{
    Refresh();
}

void TxpSelfExaminationLookForm::AddButton1Click()
{
    // The period table is filled for the whole school year before anything else, because the count
    // and both inserts read groupuser_period.
    const qint64 year = GetSelectedKey(cbYear, 0);
    TxpDataModule &dm = dataModule();
    dm.ExecuteSQL(xp::format(QStringLiteral("SELECT xp_fill_groupuser_period_all((SELECT begdate FROM school_year WHERE "
                                            "xp_key = %0:d), (SELECT enddate FROM school_year WHERE xp_key = %0:d));"),
                             {year}));
    // The left join to self_examination with "se.id IS NULL" keeps only specialties that have no
    // report for this year. A second press therefore finds nothing to create, unless new groups
    // have brought in new specialties.
    const QString candidates = QStringLiteral("FROM (SELECT DISTINCT gid FROM groupuser_period) gp ") + selfExaminationGroups()
                               + QStringLiteral("LEFT JOIN self_examination se ON se.syid = %0:d AND se.mpid = mp.mpid "
                                                "WHERE ")
                               + selfExaminationFinalYear() + QStringLiteral("AND se.id IS NULL");
    // Several groups can share one specialty, so specialties are counted with DISTINCT. The count
    // runs before the transaction opens, and with nothing to create the method ends with a
    // message.
    const int specialties =
        xp::sqlInt(xp::format(QStringLiteral("SELECT count(DISTINCT mp.mpid) ") + candidates, {year}), 0);
    if (specialties == 0) {
        program_messages::Information(QStringLiteral("Нет данных для формирования"));
        return;
    }
    // The reports and their learners stand or fall together: a report left
    // without its learners would never be made again.
    TxpTransaction transaction(dm);
    QList<int> ids;
    {
        // The insert runs as a query so that RETURNING hands back the new ids. Three graduating
        // groups of one specialty give one report, because of DISTINCT.
        const std::unique_ptr<TqdmQuery> q = dm.CreateDataSetFromSQL(xp::format(
            QStringLiteral("INSERT INTO self_examination (syid, mpid, correct) SELECT DISTINCT %0:d, mp.mpid, "
                           "false ")
                + candidates + QStringLiteral(" RETURNING id"),
            {year}));
        // The ids limit the learners' insert below to the reports just made. Reports that existed
        // before get no rows from it.
        for (q->First(); !q->Eof(); q->Next())
            ids << q->Fields()[0]->AsInteger();
    }
    // The learners of the report's specialty in its graduating groups.
    dm.ExecuteSQL(xp::format(
        QStringLiteral("INSERT INTO diagnostic_work (se_id, gid, mid) SELECT DISTINCT se.id, gp.gid, gp.mid "
                       "FROM self_examination se JOIN groupuser_period gp ON true ")
            + selfExaminationGroups().replace(QStringLiteral("gh.school_year = %0:d"), QStringLiteral("gh.school_year = se.syid"))
            + QStringLiteral("WHERE se.id IN (%1:s) AND mp.mpid = se.mpid AND gh.gid IS NOT NULL AND ")
            + selfExaminationFinalYear(),
        {year, QStringLiteral("0,") + qdmDataSet::IntArrayToCsvOrZero(ids)}));
    transaction.Commit();
    // The list is read again only after the commit, so it shows the stored reports.
    Refresh();
}

void registerSelfExaminationLookForm(xp::TModuleRegistry &Registry)
{
    Registry.RegisterForm(QStringLiteral("TxpSelfExaminationLookForm"),
                          xp::ListFormEntry<TxpSelfExaminationLookForm>(
                              [](const xp::TFormRequest &r) { return new TxpSelfExaminationLookForm(r.Owner); }));
}
