/*
 * Loads the lists a cathedra view offers and presets combos from them. Load runs the queries once
 * and keeps the results; the Preset methods copy them into a combo and choose an item with events
 * held. TCathedraPresetSource decides at each call whether the cabinet or a privately loaded set
 * serves the combo, so a view presets its combos the same way under either owner.
 */
#include "CathedraListsUnit.h"

#include "Format.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpGeniralPrsAccHeadOfDepUnit.h"
#include "xpUtilUnit.h"

#include <QVariant>

namespace {

// Fills the combo from the list with its events held, then restores the
// hold it had without firing anything.
class TCathedraListHold
{
public:
    explicit TCathedraListHold(TcxComboBox *Combo) : m_combo(Combo), m_was(Combo->EventsLocked())
    {
        m_combo->SetEventsLocked(true, false);
    }
    ~TCathedraListHold() { m_combo->SetEventsLocked(m_was, false); }
    TCathedraListHold(const TCathedraListHold &) = delete;
    TCathedraListHold &operator=(const TCathedraListHold &) = delete;

private:
    TcxComboBox *m_combo;
    bool m_was;
};

// A query that yields no number gives 0, which Load and PresetTerm take as "none".
int cathedraListsInt(const QString &Sql)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, Sql);
    return int(VarToIntDef(v, 0));
}

} // namespace

// UNION drops a cathedra reached both by staff membership and by permission. The person's id is
// passed once and used twice through %0:d.
QString TCathedraLists::CathedraSql(int Mid)
{
    return xp::format(QStringLiteral(
        "SELECT c.idcathedra, c.cathedra FROM cathedras c WHERE c.idcathedra IN ("
        " SELECT cp.cid FROM cathedra_personnel cp WHERE cp.mid = %0:d"
        " UNION"
        " SELECT c2.idcathedra FROM cathedras c2"
        " JOIN permission_groups pg ON (c2.idcathedra | 536870912) = ANY (pg.sdid)"
        " JOIN permission2mid pm ON pm.pmid = pg.pmid"
        " WHERE pm.mid = %0:d AND EXISTS (SELECT 1 FROM xp_access a"
        " JOIN xp_access_rasdel r ON r.xp_key = a.rasdel"
        " JOIN xp_access_rasdel top ON top.xp_key = r.parent"
        " WHERE a.role = pg.pmid AND a.value = 'Полный' AND r.name = 'Личный кабинет начальника кафедры'"
        " AND top.name = 'Режимы' AND top.parent = 0))"
        " ORDER BY for_sorted_with_numder4(c.cathedra)"),
        {Mid});
}

QString TCathedraLists::SchoolYearSql()
{
    return QStringLiteral("SELECT xp_key, Name::varchar(254) FROM school_year WHERE main IS NULL ORDER BY BegDate DESC");
}

// Takes the year that began last, not one that contains today, so a gap between two school years
// still yields the earlier one. If several share that start date, the lowest key wins.
QString TCathedraLists::CurrentSchoolYearSql()
{
    return QStringLiteral("SELECT xp_key FROM school_year WHERE main IS NULL AND BegDate = (SELECT max(BegDate) FROM"
                          " school_year WHERE main IS NULL AND BegDate <= now()) ORDER BY xp_key LIMIT 1");
}

QString TCathedraLists::TermSql(int SchoolYear)
{
    // The doubled percent signs leave single ones after formatting, so the database receives
    // '%d.%m.%Y'. Ordering by the parsed date keeps 01.09.2023 ahead of 01.02.2024, which plain
    // text order would not.
    return xp::format(QStringLiteral("SELECT trmid, title FROM terms WHERE YEAR = %d"
                                     " ORDER BY str_to_date(term_begin, '%%d.%%m.%%Y'), trmid"),
                      {SchoolYear});
}

// Unlike the school year, the term must contain today; between terms there is no row and
// CurrentTerm becomes 0.
QString TCathedraLists::CurrentTermSql(int SchoolYear)
{
    return xp::format(QStringLiteral("SELECT trmid FROM terms WHERE YEAR = %d AND now()::date BETWEEN"
                                     " to_date(term_begin, 'dd.mm.yyyy') AND to_date(term_end, 'dd.mm.yyyy')"
                                     " ORDER BY trmid LIMIT 1"),
                      {SchoolYear});
}

void TCathedraLists::Load(int Mid)
{
    TxpDataModule &dm = dataModule();
    dm.SetItemsFromSQL(&CathedraList, CathedraSql(Mid), false, false);
    dm.SetItemsFromSQL(&SchoolYearList, SchoolYearSql(), false, false);
    // Must come before both term queries, which filter by it. With no school year it is 0.
    CurrentSchoolYear = cathedraListsInt(CurrentSchoolYearSql());
    dm.SetItemsFromSQL(&TermList, TermSql(CurrentSchoolYear), false, false);
    CurrentTerm = cathedraListsInt(CurrentTermSql(CurrentSchoolYear));
}

void TCathedraLists::PresetCathedra(TcxComboBox *Combo) const
{
    TCathedraListHold hold(Combo);
    Combo->ItemList().Assign(CathedraList);
    Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
}

void TCathedraLists::PresetSchoolYear(TcxComboBox *Combo) const
{
    TCathedraListHold hold(Combo);
    Combo->ItemList().Assign(SchoolYearList);
    SelectComboByKey(Combo, CurrentSchoolYear);
}

void TCathedraLists::PresetTerm(TcxComboBox *Combo) const
{
    TCathedraListHold hold(Combo);
    Combo->ItemList().Assign(TermList);
    // Outside a term, or when the current one is not in the list, the first term is chosen; an
    // empty list leaves nothing selected.
    if (CurrentTerm == 0 || !SelectComboByKey(Combo, CurrentTerm))
        Combo->setCurrentIndex(Combo->count() > 0 ? 0 : -1);
}

// The lists are loaded at the first preset and kept as long as this source lives, so later changes
// in the database do not reach them. With no user the person id is 0.
const TCathedraLists &TCathedraPresetSource::own()
{
    if (!m_own) {
        m_own = std::make_unique<TCathedraLists>();
        const TxpUserInfo *user = xpApp().GetUserInfo();
        m_own->Load(user ? user->Mid : 0);
    }
    return *m_own;
}

void TCathedraPresetSource::PresetCathedra(TcxComboBox *Combo)
{
    if (auto *cabinet = qobject_cast<TxpGeniralPrsAccHeadOfDepForm *>(m_owner))
        cabinet->PresetCathedra(Combo);
    else
        own().PresetCathedra(Combo);
}

void TCathedraPresetSource::PresetSchoolYear(TcxComboBox *Combo)
{
    if (auto *cabinet = qobject_cast<TxpGeniralPrsAccHeadOfDepForm *>(m_owner))
        cabinet->PresetSchoolYear(Combo);
    else
        own().PresetSchoolYear(Combo);
}

void TCathedraPresetSource::PresetTerm(TcxComboBox *Combo)
{
    if (auto *cabinet = qobject_cast<TxpGeniralPrsAccHeadOfDepForm *>(m_owner))
        cabinet->PresetTerm(Combo);
    else
        own().PresetTerm(Combo);
}
