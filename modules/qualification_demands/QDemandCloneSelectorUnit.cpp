/*
 * Runs a modal dialog that picks the number, profession and KT project of a demand's copy and
 * hands them back through SelectCloneTarget's reference arguments on OK. The two lists drive each
 * other: a profession change reloads the projects of that profession, and a project change selects
 * the project's profession or, for "none", refills both lists. Selections made by code fire the
 * same change events, so depth counters tell the handlers when to return at once. The starting
 * keys must be set before FillLists, which filters and selects by them.
 */
#include "QDemandCloneSelectorUnit.h"

#include "AdvGlowButton.h"
#include "ModuleSql.h"
#include "cxComboBox.h"
#include "messagesGUIunit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// A depth counter held for a scope.
struct TCloneDepth
{
    // Keeps a reference, so the counter must outlive the guard. The destructor lowers it on early
    // returns and exceptions too. Copying is deleted because a copy would lower the counter twice.
    explicit TCloneDepth(int &Depth) : m_depth(Depth) { ++m_depth; }
    ~TCloneDepth() { --m_depth; }
    TCloneDepth(const TCloneDepth &) = delete;
    TCloneDepth &operator=(const TCloneDepth &) = delete;
    int &m_depth;
};

// concat_ws skips NULL, and the case yields NULL for an empty name, so such a project shows its
// bare number without a trailing space; number 12 with name A shows as 12 «A».
const char *const kCloneKtText =
    "concat_ws(' ', k.num, case when coalesce(k.name, '') <> '' then '«' || k.name || '»' end)";

// Lets cbKTChange test a key against the current list before selecting it, since a refill may have
// dropped it.
bool cloneListed(const QComboBox *Combo, qint64 Key)
{
    for (int i = 0; i < Combo->count(); ++i)
        if (ItemKey(Combo, i) == Key)
            return true;
    return false;
}

} // namespace

TQDemandCloneSelector::TQDemandCloneSelector(QObject *Owner) : TxpForm(Owner, TDeferredCreate{})
{
    buildUi();
    FinishCreate();
}

void TQDemandCloneSelector::buildUi()
{
    setObjectName(QStringLiteral("QDemandCloneSelector"));
    setWindowTitle(QStringLiteral("Копирование РУП"));
    setMinimumWidth(520);
    auto *root = new QVBoxLayout(ClientArea());
    auto *grid = new QGridLayout;
    edtNum = new QLineEdit(ClientArea());
    edtNum->setObjectName(QStringLiteral("edtNum"));
    auto combo = [this](const char *Name) {
        auto *c = new TcxComboBox(ClientArea());
        c->setObjectName(QString::fromLatin1(Name));
        c->setStyle(TComboBoxStyle::csDropDownList);
        c->loaded();
        return c;
    };
    cbMilProf = combo("cbMilProf");
    cbKT = combo("cbKT");
    const QString captions[] = {QStringLiteral("Номер"), QStringLiteral("Военная специальность (специализация)"),
                                QStringLiteral("Квалификационные требования")};
    QWidget *editors[] = {edtNum, cbMilProf, cbKT};
    // The row number serves as index into both arrays and as grid row, so captions and editors
    // must stay in the same order; the third, longest caption wraps.
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(captions[i], ClientArea());
        l->setWordWrap(i == 2);
        l->setBuddy(editors[i]);
        grid->addWidget(l, i, 0);
        grid->addWidget(editors[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    cbFull = new QCheckBox(QStringLiteral("Полный список"), ClientArea());
    cbFull->setObjectName(QStringLiteral("cbFull"));
    grid->addWidget(cbFull, 3, 1);
    root->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OKBtn = new TAdvGlowButton(ClientArea());
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setCaption(QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = new TAdvGlowButton(ClientArea());
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setCaption(QStringLiteral("Отмена"));
    CancelBtn->setProperty("cancel", true);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    root->addLayout(buttons);

    connect(OKBtn, &QAbstractButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelBtn, &QAbstractButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The clicked signal comes from the user's click and not from setChecked, so ticking the box
    // by code would not refill the lists.
    connect(cbFull, &QCheckBox::clicked, this, [this] { Guard(QStringLiteral("cbFullClick"), [this] { cbFullClick(); }); });
    // The change events fire for selections made by code too: the cascade
    // of the two lists rests on that.
    cbMilProf->Properties()->setOnChange(
        [this](QObject *) { Guard(QStringLiteral("cbMilProfChange"), [this] { cbMilProfChange(); }); });
    cbKT->Properties()->setOnChange([this](QObject *) { Guard(QStringLiteral("cbKTChange"), [this] { cbKTChange(); }); });
}

// Where is pasted after the join and may use the aliases k and mp. The "none" row has key 0 and
// ord 0, which puts it first whatever the other texts are.
void TQDemandCloneSelector::fillKT(const QString &Where)
{
    dataModule().SetComboItemsFromSQL(
        cbKT,
        QStringLiteral("SELECT id, txt FROM (SELECT 0 AS id, '(без указания квалификационных требований)' AS txt, 0 AS ord "
                       "UNION SELECT DISTINCT k.id, ")
            + QString::fromUtf8(kCloneKtText)
            + QStringLiteral(", 1 FROM xp_kt_proekt k JOIN militaryprofession mp ON mp.mpid = k.mpid ") + Where
            + QStringLiteral(") t ORDER BY ord, txt"),
        false, false);
    // A starting project outside the filtered list falls back to index 0, the "none" row.
    if (!SelectComboByKey(cbKT, StartKtId))
        cbKT->setCurrentIndex(0);
}

void TQDemandCloneSelector::FillLists(bool Full)
{
    // Both change handlers return while this is raised; otherwise selecting the starting
    // profession would narrow the project list in the middle of the refill.
    TCloneDepth depth(m_fillDepth);
    // Without a starting profession the filter accepts each profession that has a standard; with
    // one, those that share its standard. The status condition is added for the professions alone,
    // not for the projects.
    const QString standard =
        StartMpId == 0
            ? QStringLiteral("mp.edu_direct_id IS NOT NULL")
            : xp::format(QStringLiteral("mp.edu_direct_id = (SELECT s.edu_direct_id FROM militaryprofession s WHERE s.mpid = %d)"),
                         {StartMpId});
    QString professions = QStringLiteral(
        "SELECT DISTINCT mp.mpid, concat_ws(' ', mp.shortname, case when coalesce(mp.specialization, '') <> '' "
        "then '(' || mp.specialization || ')' end) AS txt FROM militaryprofession mp");
    if (!Full)
        professions += QStringLiteral(" WHERE mp.status = 2 AND ") + standard;
    professions += QStringLiteral(" ORDER BY 2");
    dataModule().SetComboItemsFromSQL(cbMilProf, professions, false, false);
    SelectComboByKey(cbMilProf, StartMpId);
    fillKT(Full ? QString() : QStringLiteral("WHERE ") + standard);
}

void TQDemandCloneSelector::cbFullClick()
{
    FillLists(cbFull->isChecked());
}

// Narrows the projects to the chosen profession. fillKT then selects the starting project if it
// belongs there, else "none"; the raised m_profDepth keeps that selection from cascading back
// through cbKTChange.
void TQDemandCloneSelector::cbMilProfChange()
{
    if (m_fillDepth > 0)
        return;
    TCloneDepth depth(m_profDepth);
    fillKT(xp::format(QStringLiteral("WHERE k.mpid = %d"), {qint64(GetSelectedKey(cbMilProf, 0))}));
}

// Handles a project chosen by the user. m_ktDepth blocks re-entry from the selections made below,
// while cbMilProfChange still runs for them because it looks at m_fillDepth alone.
void TQDemandCloneSelector::cbKTChange()
{
    if (m_fillDepth > 0 || m_profDepth > 0 || m_ktDepth > 0)
        return;
    TCloneDepth depth(m_ktDepth);
    const qint64 k = GetSelectedKey(cbKT, 0);
    if (k == 0) {
        // Read before the refill, because FillLists puts the starting profession back; the user's
        // choice is restored afterwards if the list still holds it.
        const qint64 p = GetSelectedKey(cbMilProf, 0);
        FillLists(cbFull->isChecked());
        if (p != StartMpId && cloneListed(cbMilProf, p))
            SelectComboByKey(cbMilProf, p);
        // The refill put the starting project back; "none" was chosen.
        if (GetSelectedKey(cbKT, 0) != 0)
            cbKT->setCurrentIndex(0);
        return;
    }
    const int m = xp::sqlInt(xp::format(QStringLiteral("select mpid from xp_kt_proekt where id = %d;"), {k}));
    if (m == 0) {
        ShowWarning(QStringLiteral("Выбрано квалификационное требование, для которого не указана военная специальность. "
                                   "Такого не должно было случиться; сбрасываю все значения в этом окне на стартовые."));
        FillLists(cbFull->isChecked());
        return;
    }
    // The project's profession may be missing from the current list. The refill can still leave it
    // out, so its presence is tested again before it is selected.
    if (!cloneListed(cbMilProf, m))
        FillLists(cbFull->isChecked());
    if (cloneListed(cbMilProf, m) && GetSelectedKey(cbMilProf, 0) != m)
        SelectComboByKey(cbMilProf, m);
    // The profession's change narrowed the projects; the chosen one stays chosen.
    if (cloneListed(cbKT, k) && GetSelectedKey(cbKT, 0) != k)
        SelectComboByKey(cbKT, k);
}

// The caller's values seed the dialog and are written after OK, so Cancel leaves them as they
// were. KtProjectId 0 stands for "none".
bool SelectCloneTarget(QString &Num, int &MpId, int &KtProjectId)
{
    auto dialog = std::make_unique<TQDemandCloneSelector>(nullptr);
    dialog->edtNum->setText(Num);
    dialog->StartMpId = MpId;
    dialog->StartKtId = KtProjectId;
    dialog->FillLists(false);
    if (dialog->ShowModal() != mrOk)
        return false;
    Num = dialog->edtNum->text();
    MpId = int(GetSelectedKey(dialog->cbMilProf, 0));
    KtProjectId = int(GetSelectedKey(dialog->cbKT, 0));
    return true;
}
