/*
 * Edits one row of AcademicDegree through two text editors and two lookups bound to the table; the
 * lookups are opened when the form is shown. Construction is split in two so that a derived form
 * can reuse the whole layout, switch the table and key, and only then run FinishCreate. SetAccess
 * takes read-only from the rights to the section that GetAccessSection names, and ValidateData
 * checks blanks and lengths for the save.
 */
#include "xpAcademicDegreeEditFormUnit.h"

#include "RefBookForm.h"
#include "qdm_data_components.h"
#include "Utf8.h"
#include "cxDBControls.h"
#include "xpRoleAccessUnit.h"

TxpAcademicDegreeEditForm::TxpAcademicDegreeEditForm(QObject *Owner)
    : TxpAcademicDegreeEditForm(Owner, TDeferredCreate{})
{
    FinishCreate();
}

TxpAcademicDegreeEditForm::TxpAcademicDegreeEditForm(QObject *Owner, TDeferredCreate)
    : TxpEditForm(Owner, TDeferredCreate{})
{
    buildUi();
}

// Defaulted here, where TRefBookLookup is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TxpAcademicDegreeEditForm::~TxpAcademicDegreeEditForm() = default;

void TxpAcademicDegreeEditForm::buildUi()
{
    setObjectName(QStringLiteral("xpAcademicDegreeEditForm"));
    Table->SetTableName(QStringLiteral("AcademicDegree"));
    Table->KeyField = QStringLiteral("agid");
    // The lookups are created before the editors because e.Lookup takes them by reference.
    m_profiles = std::make_unique<xp::TRefBookLookup>(this, QStringLiteral("select pid, name from education_profiles order by name"));
    m_okin = std::make_unique<xp::TRefBookLookup>(
        this, QStringLiteral("select o.idokin, concat_ws(' ',o.code,o.name)::varchar(254) as name from okin o "
                             "join okin_razdel r on r.idrazdel = o.idrazdel where r.code = '35' order by o.code"));
    xp::TRefBookEditors e(this);
    edtName = e.Text(QStringLiteral("edtName"), QStringLiteral("Название"), QStringLiteral("Name"));
    edtShortName = e.Text(QStringLiteral("edtShortName"), QStringLiteral("Сокр. назв."), QStringLiteral("ShortName"));
    lcbProfile = e.Lookup(QStringLiteral("lcbProfile"), QStringLiteral("Профиль подготовки"),
                          QStringLiteral("EducationProfile"), *m_profiles, QStringLiteral("pid"), QStringLiteral("name"));
    lcbOkin = e.Lookup(QStringLiteral("lcbOkin"), QStringLiteral("ОКИН"), QStringLiteral("idokin"), *m_okin,
                       QStringLiteral("idokin"), QStringLiteral("name"));
}

QString TxpAcademicDegreeEditForm::GetAccessSection() const
{
    return QStringLiteral("Ученые степени");
}

// The section's own level decides; there is no administrator override.
void TxpAcademicDegreeEditForm::SetAccess()
{
    bool readOnly = Table->ReadOnly || ParamText == QLatin1String("readonly");
    if (!readOnly) {
        const QString level = GetAccess(GetAccessGroup(), GetAccessSection());
        // Only these two levels close the form, compared without regard to case.
        readOnly = level.compare(QStringLiteral("Чтение"), Qt::CaseInsensitive) == 0
                   || level.compare(QStringLiteral("Нет"), Qt::CaseInsensitive) == 0;
    }
    ReadOnly = readOnly;
    if (readOnly) {
        // A pending edit or insert is dropped before the table turns read-only, so no half-entered
        // row is left behind.
        if (Table->Active() && Table->State() != dsBrowse)
            Table->Cancel();
        Table->ReadOnly = true;
    }
}

void TxpAcademicDegreeEditForm::FormShow()
{
    TxpEditForm::FormShow();
    m_profiles->Open();
    m_okin->Open();
}

bool TxpAcademicDegreeEditForm::ValidateData()
{
    if (!TxpEditForm::ValidateData())
        return false;
    const QString name = edtName->Text();
    if (xp::isBlank(name, false))
        return xp::refuseCheck(edtName, QStringLiteral("Укажите Название."));
    // Exactly 200 passes and 201 is refused; the short name may be empty and has its own limit of
    // 50.
    if (xp::utf8Length(name) > 200)
        return xp::refuseCheck(edtName, QStringLiteral("Название должно быть не больше 200 символов."));
    if (xp::utf8Length(edtShortName->Text()) > 50)
        return xp::refuseCheck(edtShortName, QStringLiteral("Сокращение должно быть не больше 50 символов."));
    return true;
}

void TxpAcademicDegreeEditForm::SaveData()
{
    Accepted = true;
    TxpEditForm::SaveData();
}
