/*
 * Builds the programme list for a chosen intake year and level, and computes for each programme
 * the percentage of its competences whose discipline weights add up in full. The year box drives
 * the level box, and both are read again whenever GetSQL composes the query, so changing a filter
 * leaves the rows alone until a refresh. FillStudyYears has to run before the filters hold any
 * entries, because the constructor leaves them empty. Editing bypasses the usual record form and
 * opens the passport window modally for the current row and year.
 */
#include "CompetenceLayoutLookFormUnit.h"

#include "AdvGlowButton.h"
#include "CompetenceLayoutEditFormUnit.h"
#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <memory>

namespace {

// The row must already be installed on a widget, because the label and the box take that widget as
// their parent. Items are appended, so the order of calls is the order on screen.
TcxComboBox *passportFilter(QHBoxLayout *Row, const char *Name, const QString &Caption, int Width)
{
    QWidget *parent = Row->parentWidget();
    auto *label = new QLabel(Caption, parent);
    auto *c = new TcxComboBox(parent);
    c->setObjectName(QString::fromLatin1(Name));
    c->setStyle(TComboBoxStyle::csDropDownList);
    c->setMinimumWidth(Width);
    label->setBuddy(c);
    Row->addWidget(label);
    Row->addWidget(c);
    return c;
}

} // namespace

// The filter panel is built before FinishLookCreate, so both combo boxes and the button already
// exist when the base form completes its creation. The signal handlers run through Guard, each
// under its own name.
TCompetenceLayoutLookForm::TCompetenceLayoutLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("CompetenceLayoutLookForm"));
    auto *top = new QWidget(ClientArea());
    top->setObjectName(QStringLiteral("FilterPanel"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(8, 4, 8, 4);
    if (auto *root = qobject_cast<QBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, top);
    cbStudyYear = passportFilter(row, "cbStudyYear", QStringLiteral("Год набора"), 160);
    cbProgLevel = passportFilter(row, "cbProgLevel", QStringLiteral("Уровень образ. пррограммы"), 240);
    RefreshButton = new TAdvGlowButton(top);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setText(QStringLiteral("Обновить"));
    // In a dialog this keeps Enter from pressing the button merely because it has the focus.
    RefreshButton->setAutoDefault(false);
    row->addWidget(RefreshButton);
    row->addStretch(1);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    connect(cbStudyYear, &QComboBox::currentIndexChanged, this,
            [this] { Guard(QStringLiteral("cbStudyYearPropertiesChange"), [this] { cbStudyYearPropertiesChange(); }); });
    FinishLookCreate();
    setWindowTitle(QStringLiteral("Паспорта основных образовательных программ"));
    AutoRefresh = false;
    for (TAdvGlowButton *b : {AddButton, DeleteButton, CloneButton}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    HiddenButtons |= 1 << 3;
}

void TCompetenceLayoutLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetKeyField(QStringLiteral("q_demand_id"));
    SetTableName(QStringLiteral("q_demand"));
}

qint32 TCompetenceLayoutLookForm::StudyYear() const
{
    return qint32(GetSelectedKey(cbStudyYear, 0));
}

// Key 0 stands for all levels: GetSQL drops its level condition for it.
qint32 TCompetenceLayoutLookForm::ProgLevel() const
{
    return qint32(GetSelectedKey(cbProgLevel, 0));
}

void TCompetenceLayoutLookForm::FillStudyYears()
{
    // With the signals blocked, filling the box and picking the first row do not run
    // cbStudyYearPropertiesChange, so the levels are loaded once, by the explicit call at the end.
    const QSignalBlocker block(cbStudyYear);
    dataModule().FillComboFromSQL(cbStudyYear,
                                  QStringLiteral("SELECT syid, y.name FROM studyyears y JOIN school_year s ON "
                                                 "s.xp_key=y.school_year ORDER BY s.begdate desc"),
                                  false, false);
    // The query sorts by start date descending, so index 0 is the year that begins latest.
    if (cbStudyYear->count() > 0)
        cbStudyYear->setCurrentIndex(0);
    FillProgLevels();
}

// Offers the levels that have a curriculum in the selected year under a direction of the listed
// standard generations. The choice goes back to key 0 afterwards, so a level picked for the
// previous year does not survive a change of year.
void TCompetenceLayoutLookForm::FillProgLevels()
{
    dataModule().FillComboFromSQL(
        cbProgLevel,
        xp::format(QStringLiteral("SELECT ps.ps_id, ps.name FROM preparation_structure ps WHERE EXISTS ( \r\n"
                                  "  SELECT 1 FROM curriculum cu JOIN studyyears2curriculum s ON s.idcurriculum = cu.idcurriculum \r\n"
                                  "  JOIN qualif_demands q ON q.q_demand_id = cu.q_demand_id \r\n"
                                  "  JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
                                  "  JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                                  "  JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
                                  "  WHERE s.syid = %d AND ed.program_level = ps.ps_id AND trim(td.\"Gen_GOS\") IN ('3', '3+', '4')) \r\n"
                                  "ORDER BY ps.education_level, ps.name"),
                   {StudyYear()}),
        true, false);
    SelectComboByKey(cbProgLevel, 0);
}

void TCompetenceLayoutLookForm::cbStudyYearPropertiesChange()
{
    FillProgLevels();
}

void TCompetenceLayoutLookForm::RefreshButtonClick()
{
    Refresh();
}

// A programme with several curricula in the year appears once through DISTINCT, and UNION counts a
// competence found in both requirement tables once. A competence is done only when its rounded
// weights total exactly 10000: 6000 + 4000 gives 1, 6000 + 3999 gives 0, and no weights give 0.
// The average of these flags is the percentage, so 5 done out of 8 shows 62.5. The inner join to
// flags leaves out programmes without competences. The numbered placeholders let one argument
// serve several places.
void TCompetenceLayoutLookForm::GetSQL(QString &SQL)
{
    SQL = xp::format(
        QStringLiteral(
            "WITH prog AS ( \r\n"
            "  SELECT DISTINCT q.q_demand_id, mp.edu_direct_id, mp.shortname, mp.name AS mp_name, td.training_index, \r\n"
            "    td.training_direct \r\n"
            "  FROM qualif_demands q JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
            "  JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
            "  LEFT JOIN training_directions td ON td.training_direct_id = ed.training_direct_id \r\n"
            "  JOIN curriculum cu ON cu.q_demand_id = q.q_demand_id \r\n"
            "  JOIN studyyears2curriculum sc ON sc.idcurriculum = cu.idcurriculum \r\n"
            "  WHERE sc.syid = %0:d AND (%1:d = 0 OR ed.program_level = %1:d)), \r\n"
            "comp AS ( \r\n"
            "  SELECT p.q_demand_id, l.cc_id FROM prog p JOIN direct_demand_3a d ON d.edu_direct_id = p.edu_direct_id \r\n"
            "    JOIN competence_codes_direct_demand_3a l ON l.dd3_id = d.direct_demand3a_id \r\n"
            "  UNION SELECT p.q_demand_id, d.compet_code_id FROM prog p JOIN direct_demand_3 d ON d.edu_direct_id = p.edu_direct_id \r\n"
            "    WHERE d.compet_code_id IS NOT NULL), \r\n"
            "flags AS ( \r\n"
            "  SELECT c.q_demand_id, CASE WHEN coalesce((SELECT sum(round(v.value)) FROM comp_course_cur v WHERE v.syid = %0:d \r\n"
            "    AND v.q_demand_id = c.q_demand_id AND v.compet_code_id = c.cc_id), 0) = 10000 THEN 1 ELSE 0 END AS done \r\n"
            "  FROM comp c) \r\n"
            "SELECT p.q_demand_id, concat_ws(' ', p.training_index, p.training_direct) AS \"Направление подготовки\", \r\n"
            "  concat_ws(' ', p.shortname, p.mp_name) AS \"Военная специальность\", round(avg(f.done) * 100, 1) AS \"Процент\" \r\n"
            "FROM prog p JOIN flags f ON f.q_demand_id = p.q_demand_id \r\n"
            "GROUP BY p.q_demand_id, p.training_index, p.training_direct, p.shortname, p.mp_name \r\n"
            "ORDER BY p.training_direct"),
        {StudyYear(), ProgLevel()});
}

void TCompetenceLayoutLookForm::BeforeEdit(QObject *, bool &Allow)
{
    // Refused on every path, since the passport window opened below replaces the standard edit.
    Allow = false;
    const qint32 id = qint32(DataSource()->CurrentID());
    if (id <= 0)
        return;
    // The unique_ptr destroys the window on return, although it also has this form as its owner.
    auto form = std::make_unique<TCompetenceLayoutEditForm>(this);
    // The programme, year and read-only state go in before LoadLayout, which needs the first two
    // to know what to load.
    form->QDemandId = id;
    form->StudyYearId = StudyYear();
    form->ReadOnly = ReadOnly;
    form->SaveButton->setVisible(!ReadOnly);
    form->LoadLayout();
    // Saved weights can change the percentage, so the list is queried again; any other result
    // leaves it as it is.
    if (form->ShowModal() == mrOk)
        Refresh();
}
