#pragma once

// What a cathedra view takes from the cabinet that embeds it: the lists the
// cabinet loaded once, each into one combo box with its change events held.

#include <QObject>

class TcxComboBox;

class ICathedraViewPresets
{
public:
    virtual ~ICathedraViewPresets() = default;
    virtual void PresetCathedra(TcxComboBox *Combo) = 0;
    virtual void PresetSchoolYear(TcxComboBox *Combo) = 0;
    virtual void PresetTerm(TcxComboBox *Combo) = 0;
};

// The presets of a view's owner; nullptr when the owner gives none (the
// combos then stay empty).
inline ICathedraViewPresets *CathedraViewPresets(QObject *Owner)
{
    return dynamic_cast<ICathedraViewPresets *>(Owner);
}
