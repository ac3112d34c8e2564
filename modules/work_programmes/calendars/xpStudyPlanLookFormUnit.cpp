/*
 * Builds the filter panel over the calendar list, turns the chosen filters into the list query and
 * registers three list forms with the module registry. The constructor makes the controls,
 * FormShow fills the combos, and GetSQL reads them to build the query. The same form serves as a
 * chooser once SetupChooser has run: that call stores the keys of the calendar being edited, and
 * FormShow and GetSQL then use them to preset filters, leave that calendar out and sort its
 * curriculum first. SetupChooser therefore has to run before the form is shown.
 */
#include "xpStudyPlanLookFormUnit.h"
#include "WindowRun.h"
#include "xpDisciplineListsUnit.h"

#include "AdvGlowButton.h"
#include "ModuleContract.h"
#include "curricula/StudyPlanPrintFormUnit.h"
#include "cxComboBox.h"
#include "xpDataModuleUnit.h"
#include "xpGridEhDataSourseUnit.h"
#include "Format.h"
#include "xpUtilUnit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QWidget>

// The deferred tag leaves the base form's creation open, so that the filter panel and the two
// extra buttons can be added before FinishLookCreate completes it.
TxpStudyPlanLookForm::TxpStudyPlanLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    auto *panel = new QWidget(ClientArea());
    panel->setObjectName(QStringLiteral("TopPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    const auto box = [&](const char *Name, const QString &Label) {
        row->addWidget(new QLabel(Label, panel));
        auto *b = new TcxComboBox(panel);
        b->setObjectName(QString::fromLatin1(Name));
        row->addWidget(b);
        return b;
    };
    cxStatus = box("cxStatus", QStringLiteral("Статус"));
    cxYear = box("cxYear", QStringLiteral("Год набора"));
    cxLevel = box("cxLevel", QStringLiteral("Уровень образования"));
    cxProfession = box("cxProfession", QStringLiteral("Военная специальность"));
    CloseButton1 = new TAdvGlowButton(panel);
    CloseButton1->setObjectName(QStringLiteral("CloseButton1"));
    CloseButton1->setText(QStringLiteral("Обновить"));
    CloseButton1->setAutoDefault(false);
    row->addWidget(CloseButton1);
    row->addStretch(1);
    // Index 0 puts the filter panel above whatever the base form has already laid out. With a
    // layout of another kind the cast gives null and the panel is not inserted.
    if (auto *root = qobject_cast<QVBoxLayout *>(ClientArea()->layout()))
        root->insertWidget(0, panel);
    connect(CloseButton1, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("CloseButton1Click"), [this] { CloseButton1Click(); }); });

    PrintButton = AddCommandButton("PrintButton", QStringLiteral("Печать"), [this] { PrintButtonClick(); });
    SelectButton = AddCommandButton("SelectButton", QStringLiteral("Выбрать"), [this] { SelectButtonClick(); });
    SelectButton->setVisible(false);
    FinishLookCreate();
    setObjectName(QStringLiteral("xpStudyPlanLookForm"));
    setWindowTitle(QStringLiteral("Учебные календари"));
    SetTableName(QStringLiteral("studyplans"));
    SetKeyField(QStringLiteral("id"));
    SetParamText(QStringLiteral("studyPlans"));
    ChooserMode = false;
    ExcludedId = 0;
}

// Zero stands for "no filter" in GetSQL. An empty combo and an entry whose data is no number both
// give it, so neither narrows the list.
qint32 TxpStudyPlanLookForm::comboKey(const TcxComboBox *Box)
{
    return Box->currentIndex() < 0 ? 0 : qint32(Box->currentData().toLongLong());
}

// A key missing from the combo falls back to the first entry instead of leaving the combo without
// a selection. The key is wrapped as qint64 for the comparison with the entries' data.
void TxpStudyPlanLookForm::selectKey(TcxComboBox *Box, qint32 Key)
{
    const int i = Box->findData(QVariant(qint64(Key)));
    Box->setCurrentIndex(i < 0 ? 0 : i);
}

// Stores keys and switches buttons but does not touch the filter combos, because FormShow clears
// and fills them later and would undo any selection made here.
void TxpStudyPlanLookForm::SetupChooser(qint32 StudyPlanId)
{
    ChooserMode = true;
    ExcludedId = StudyPlanId;
    setWindowTitle(QStringLiteral("Выбор календаря"));
    AddButton->setVisible(false);
    EditButton->setVisible(false);
    DeleteButton->setVisible(false);
    PrintButton->setVisible(false);
    SelectButton->setVisible(true);
    // Zeroed first, so that keys from an earlier call cannot remain if the query below finds no
    // row. The inner joins give no row when any link from the calendar to its education level is
    // absent.
    ExcludedProfession = ExcludedCurriculum = ExcludedLevel = 0;
    xpDataModule()->GetRowFromSQL(
        xp::format(QStringLiteral("SELECT mp.mpid, clm.idcurriculum, ps.education_level FROM studyplans p JOIN curriculum clm ON "
                                  "clm.idcurriculum = p.idcurriculum JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id "
                                  "JOIN militaryprofession mp ON mp.mpid = qd.mpid JOIN edu_direction ed ON ed.edu_direct_id = "
                                  "mp.edu_direct_id JOIN preparation_structure ps ON ps.ps_id = ed.program_level WHERE p.id = %0:d "),
                   {StudyPlanId}),
        {&ExcludedProfession, &ExcludedCurriculum, &ExcludedLevel});
}

void TxpStudyPlanLookForm::FormShow()
{
    TxpLookForm::FormShow();
    {
        // Clearing and filling would emit index changes. The blocker lives until the end of this
        // block, so the later combo work sends its signals again.
        const QSignalBlocker quiet(cxStatus);
        cxStatus->clear();
        // These entries carry no keys: GetSQL uses their position, so their order must match the
        // status codes 0, 1 and 2 shifted up by one.
        cxStatus->addItems({QStringLiteral("Все"), QStringLiteral("Проект"), QStringLiteral("Утверждён"), QStringLiteral("Архив")});
        cxStatus->setCurrentIndex(0);
    }
    TxpDataModule &dm = *xpDataModule();
    dm.FillComboFromSQL(cxYear,
                        QStringLiteral("SELECT sty.syid, sty.name FROM studyyears sty JOIN school_year sy ON sy.xp_key = "
                                       "sty.school_year ORDER BY sy.begdate DESC "),
                        true, false);
    dm.FillComboFromSQL(cxLevel, QStringLiteral("SELECT ideducationlevel, title FROM education_levels ORDER BY ideducationlevel "),
                        true, false);
    dm.FillComboFromSQL(cxProfession, QStringLiteral("SELECT mpid, COALESCE(shortname, name) FROM militaryprofession ORDER BY 2 "),
                        true, false);
    for (TcxComboBox *b : {cxYear, cxLevel, cxProfession})
        b->setCurrentIndex(0);
    if (ChooserMode) {
        // The level is preset and locked, while the profession is a preset the user may change.
        // Both wait until the combos are filled, since selectKey looks the key up among their
        // entries.
        selectKey(cxLevel, ExcludedLevel);
        cxLevel->setEnabled(false);
        selectKey(cxProfession, ExcludedProfession);
        Refresh();
    }
}

void TxpStudyPlanLookForm::GetSQL(QString &SQL)
{
    // A filter value of 0 turns its condition into 1 = 1. The status is a position, so "Утверждён"
    // at index 2 becomes p.status = 1, and "Все" at index 0 filters nothing. The left joins keep
    // calendars with missing links in an unfiltered list, but a level, profession or year filter
    // drops them, as a comparison with NULL is not true. In chooser mode index_sort is 0 for the
    // edited calendar's curriculum and 1 for the rest, which brings its calendars to the top.
    SQL = xp::format(
        QStringLiteral(
            "SELECT p.id, p.title AS \"Название\", sty.name AS \"Год набора\", clm.cname AS \"Учебный план\", qd.d_num AS \"РУП\", \r\n"
            "  COALESCE(mp.shortname, mp.name) AS \"Военная специальность\", ps.name AS \"Образовательная программа\", \r\n"
            "  CASE p.status WHEN 0 THEN 'Проект' WHEN 1 THEN 'Утверждён' WHEN 2 THEN 'Архив' END AS \"Статус\", \r\n"
            "  CASE WHEN clm.idcurriculum = %1:d THEN 0 ELSE 1 END AS index_sort \r\n"
            "FROM studyplans p \r\n"
            "LEFT JOIN studyyears sty ON sty.syid = p.syid \r\n"
            "LEFT JOIN school_year sy ON sy.xp_key = sty.school_year \r\n"
            "LEFT JOIN curriculum clm ON clm.idcurriculum = p.idcurriculum \r\n"
            "LEFT JOIN qualif_demands qd ON qd.q_demand_id = clm.q_demand_id \r\n"
            "LEFT JOIN militaryprofession mp ON mp.mpid = qd.mpid \r\n"
            "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
            "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
            "LEFT JOIN education_levels el ON el.ideducationlevel = ps.education_level \r\n"
            "WHERE p.id <> %0:d \r\n"
            "AND CASE WHEN %2:d > 0 THEN el.ideducationlevel = %2:d ELSE 1 = 1 END \r\n"
            "AND CASE WHEN %3:d > 0 THEN mp.mpid = %3:d ELSE 1 = 1 END \r\n"
            "AND CASE WHEN %4:d > 0 THEN sty.syid = %4:d ELSE 1 = 1 END \r\n"
            "AND CASE WHEN %5:d > 0 THEN p.status = %5:d - 1 ELSE 1 = 1 END \r\n"
            "ORDER BY index_sort, sy.begdate, clm.cname"),
        {ChooserMode ? ExcludedId : 0, ChooserMode ? ExcludedCurriculum : 0, comboKey(cxLevel), comboKey(cxProfession),
         comboKey(cxYear), qMax(0, cxStatus->currentIndex())});
}

void TxpStudyPlanLookForm::CloseButton1Click()
{
    // Nothing in this unit reloads the list on a combo change, so new filter values take effect
    // with this click.
    Refresh();
}

void TxpStudyPlanLookForm::SelectButtonClick()
{
    // Without a current row of positive key the click does nothing and the form stays open.
    // Accepted is set before close so that it already holds while the form is closing.
    if (DataSource()->CurrentID() > 0) {
        Accepted = true;
        close();
    }
}

void TxpStudyPlanLookForm::PrintButtonClick()
{
    auto *f = new TStudyPlanPrintForm(this);
    f->show();
    xp::runWhileShown(f);
    // The form is deleted after runWhileShown has returned, because that call still works with it.
    delete f;
}

namespace {

// One template serves the three forms: Create needs the concrete type, while Refresh gets by with
// the common base. Empty request fields leave the form's own caption and access values in place.
template <class T> xp::TFormEntry calendarListEntry()
{
    xp::TFormEntry e;
    e.Create = [](const xp::TFormRequest &r) -> QWidget * {
        auto *f = new T(r.Owner);
        if (!r.Caption.isEmpty())
            f->setWindowTitle(r.Caption);
        if (!r.AccessGroup.isEmpty())
            f->AccessGroup = r.AccessGroup;
        if (!r.AccessSection.isEmpty())
            f->AccessObject = r.AccessSection;
        f->AutoRefresh = r.AutoRefresh;
        return f;
    };
    e.Refresh = [](QWidget *w) {
        if (auto *f = qobject_cast<TxpLookForm *>(w))
            f->Refresh();
    };
    return e;
}

} // namespace

void registerCalendarLookForms(xp::TModuleRegistry &Registry)
{
    Registry.RegisterForm(QStringLiteral("TxpDisciplineCyclesLookForm"), calendarListEntry<TxpDisciplineCyclesLookForm>());
    Registry.RegisterForm(QStringLiteral("TxpDisciplineBlocksLookForm"), calendarListEntry<TxpDisciplineBlocksLookForm>());
    Registry.RegisterForm(QStringLiteral("TxpStudyPlanLookForm"), calendarListEntry<TxpStudyPlanLookForm>());
}
