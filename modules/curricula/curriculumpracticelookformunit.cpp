/*
 * Lists practice programmes, narrowed by level, curriculum, practice type and term. The
 * constructor builds the filter row, FormCreate names the table and fills the combos, and GetSQL
 * turns the current choices into the query text. The refresh button calls the base Refresh to
 * apply changed filters.
 */
#include "curriculumpracticelookformunit.h"

#include "AdvGlowButton.h"
#include "CurriculumListPanel.h"
#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"

#include <QHBoxLayout>

// The combos have to be built before FinishLookCreate, because FormCreate fills them.
TCurriculumPracticeLookForm::TCurriculumPracticeLookForm(QObject *Owner) : TxpLookForm(Owner, TDeferredLookCreate{})
{
    setObjectName(QStringLiteral("CurriculumPracticeLookForm"));
    QHBoxLayout *row = xp::curriculumListFilterRow(ClientArea());
    cbLevel = xp::curriculumListCombo(row, "cbLevel", QStringLiteral("Уровень"), {});
    cbPlan = xp::curriculumListCombo(row, "cbPlan", QStringLiteral("Уч. план"), {});
    cbType = xp::curriculumListCombo(row, "cbType", QStringLiteral("Вид практики"), {});
    cbTerm = xp::curriculumListCombo(row, "cbTerm", QStringLiteral("Семестр"), {});
    RefreshButton = xp::curriculumListButton(row, "RefreshButton", QStringLiteral("Обновить"));
    row->addStretch(1);
    connect(RefreshButton, &QPushButton::clicked, this,
            [this] { Guard(QStringLiteral("RefreshButtonClick"), [this] { RefreshButtonClick(); }); });
    FinishLookCreate();
}

void TCurriculumPracticeLookForm::FormCreate()
{
    TxpLookForm::FormCreate();
    SetTableName(QStringLiteral("curriculum_practice"));
    SetKeyField(QStringLiteral("id_curriculum_practice"));
    setWindowTitle(QStringLiteral("Рабочие программы практики"));
    TxpDataModule *dm = xpDataModule();
    // Without a data module the combos stay empty, which GetSQL reads as no filter.
    if (!dm)
        return;
    const struct
    {
        TcxComboBox *box;
        const char *sql;
    } fills[] = {
        {cbLevel, "select ideducationlevel,shortname from education_levels l where l.ideducationlevel in ( select "
                  "p.education_level from preparation_structure p join edu_direction e on e.program_level=p.ps_id join "
                  "militaryprofession mp on mp.edu_direct_id=e.edu_direct_id join qualif_demands q on q.mpid=mp.mpid join "
                  "curriculum c on c.q_demand_id=q.q_demand_id ) order by shortname"},
        {cbPlan, "select idcurriculum,cname from curriculum order by cname"},
        {cbType, "select id, name from qdm_nir order by name"},
        {cbTerm, "select tlid, name from termslist order by strtoint(\"number\")"},
    };
    // Selecting the first entry starts the form unfiltered, since GetSQL treats index 0 as no
    // choice; an empty combo gets -1, which means the same there.
    for (const auto &f : fills) {
        dm->FillComboFromSQL(f.box, QString::fromUtf8(f.sql), true, false);
        f.box->setCurrentIndex(f.box->count() > 0 ? 0 : -1);
    }
}

void TCurriculumPracticeLookForm::RefreshButtonClick()
{
    Refresh();
}

void TCurriculumPracticeLookForm::GetSQL(QString &SQL)
{
    // The first entry and no selection both give 0, and 0 switches a condition off. With level key
    // 3 and the rest at 0, the level test becomes (3 = 0 OR ps.education_level = 3), while the
    // others begin with 0 = 0 and let every row pass.
    auto key = [](TcxComboBox *c) { return c->currentIndex() > 0 ? GetSelectedKey(c, 0) : 0; };
    // The left joins keep a practice whose level, discipline, term or type is not found. Such a
    // row disappears once the filter on its empty value is set, because NULL equals no key. The
    // inner joins require a curriculum detail and its curriculum.
    SQL = xp::format(QStringLiteral(
                         "SELECT p.id_curriculum_practice, el.shortname AS \"Уровень\", p.title AS \"Название\", \r\n"
                         "  c.cname AS \"Уч. план\", crs.title AS \"Дисциплина\", t.name AS \"Семестр\", n.name AS \"Вид практики\" \r\n"
                         "FROM curriculum_practice p \r\n"
                         "JOIN curriculum_detail cd ON cd.id_curr_detail = p.id_curr_detail \r\n"
                         "JOIN curriculum c ON c.idcurriculum = cd.idcurriculum \r\n"
                         "LEFT JOIN qualif_demands q ON q.q_demand_id = c.q_demand_id \r\n"
                         "LEFT JOIN militaryprofession mp ON mp.mpid = q.mpid \r\n"
                         "LEFT JOIN edu_direction ed ON ed.edu_direct_id = mp.edu_direct_id \r\n"
                         "LEFT JOIN preparation_structure ps ON ps.ps_id = ed.program_level \r\n"
                         "LEFT JOIN education_levels el ON el.ideducationlevel = ps.education_level \r\n"
                         "LEFT JOIN courses crs ON crs.cid = cd.cid \r\n"
                         "LEFT JOIN termslist t ON t.tlid = p.tlid \r\n"
                         "LEFT JOIN qdm_nir n ON n.id = p.nir_id \r\n"
                         "WHERE (%0:d = 0 OR ps.education_level = %0:d) AND (%1:d = 0 OR c.idcurriculum = %1:d) \r\n"
                         "  AND (%2:d = 0 OR p.nir_id = %2:d) AND (%3:d = 0 OR p.tlid = %3:d) \r\n"
                         "ORDER BY el.shortname, p.title"),
                     {key(cbLevel), key(cbPlan), key(cbType), key(cbTerm)});
}
