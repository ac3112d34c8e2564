#pragma once

// The lists the head-of-cathedra cabinet loads once and hands to its views:
// the cathedras the user may see, the school years, the current school year
// with its terms and the current term. A view made by another owner than the
// cabinet loads the same lists itself through TCathedraPresetSource.

#include "StringList.h"

#include <QString>

#include <memory>

class QObject;
class TcxComboBox;

class TCathedraLists
{
public:
    TStringList CathedraList;
    TStringList SchoolYearList;
    TStringList TermList;
    int CurrentSchoolYear = 0;
    int CurrentTerm = 0;

    // All five through the data module, for the person Mid.
    void Load(int Mid);

    // Each fills the combo with its change events muted and never fires them.
    // The cathedras: the first item selected.
    void PresetCathedra(TcxComboBox *Combo) const;
    // The school years: CurrentSchoolYear selected, none when absent.
    void PresetSchoolYear(TcxComboBox *Combo) const;
    // The terms: CurrentTerm when it is not 0, else the first item.
    void PresetTerm(TcxComboBox *Combo) const;

    // The cathedras of the person's staff membership united with those of
    // the permission groups granting 'Полный' in the cabinet's section.
    static QString CathedraSql(int Mid);
    static QString SchoolYearSql();
    static QString CurrentSchoolYearSql();
    static QString TermSql(int SchoolYear);
    static QString CurrentTermSql(int SchoolYear);
};

// Where a cathedra view takes its lists from: its owner when that is the
// cabinet, else lists of its own, loaded on first use for the current user.
class TCathedraPresetSource
{
public:
    explicit TCathedraPresetSource(QObject *Owner) : m_owner(Owner) {}

    void PresetCathedra(TcxComboBox *Combo);
    void PresetSchoolYear(TcxComboBox *Combo);
    void PresetTerm(TcxComboBox *Combo);

private:
    const TCathedraLists &own();

    QObject *m_owner;
    std::unique_ptr<TCathedraLists> m_own;
};
