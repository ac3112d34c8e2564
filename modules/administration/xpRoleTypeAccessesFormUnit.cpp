/*
 * Compares the present rights of the edited roles with those a role type recommends and, once
 * confirmed, applies the type. The constructor builds the tree, reads the type's name and runs
 * LoadComparison, which turns one query into section rows with a child row per role. The result
 * texts in those child rows are data as well as display: ApplyClick counts them to decide whether
 * there is anything to do and what to put in the question. The change itself is not taken from the
 * tree but from statements built from the same role ids, type id and mode.
 */
#include "xpRoleTypeAccessesFormUnit.h"

#include "Field.h"
#include "RoleAccessStatements.h"
#include "cxStyle.h"
#include "cxTreeList.h"
#include "genmessagesunit.h"
#include "qdm_data_components.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include "Format.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace xp::rights;

namespace {

// These texts are written into the result column by LoadComparison and compared as whole strings
// by CountResult, so both places must use the same constants. A reworded copy in one place would
// make the counts zero, and ApplyClick would report that nothing needs changing.
const QString RoleTypeAdd = QStringLiteral("Будет добавлено");
const QString RoleTypeRaise = QStringLiteral("Будет повышено");

QString roleTypeCount(int Count, const QString &Word)
{
    return QString::number(Count) + Word;
}

} // namespace

// The order matters: buildUi creates the Tree that LoadComparison fills, and the type name must be
// read before it goes into the title.
TxpRoleTypeAccessesForm::TxpRoleTypeAccessesForm(QObject *Owner, const QList<qint32> &RoleIds, qint32 RoleTypeId)
    : TxpForm(Owner, TDeferredCreate{}), m_roleIds(RoleIds), m_typeId(RoleTypeId)
{
    buildUi();
    FinishCreate();
    // The scalar subquery inside coalesce yields one row even when the type id does not exist, so
    // the name is then an empty string.
    dataModule().GetStringFromSQL(m_typeName,
                                  QStringLiteral("SELECT coalesce((SELECT type_name FROM role_type WHERE id = %1), '')")
                                      .arg(m_typeId));
    setWindowTitle(QStringLiteral("Сравнение прав с типовой ролью «") + m_typeName + QStringLiteral("»"));
    LoadComparison();
}

// Defined here and not in the header because the unique_ptr members need the complete TcxStyle to
// delete it, and the header only declares that class.
TxpRoleTypeAccessesForm::~TxpRoleTypeAccessesForm() = default;

void TxpRoleTypeAccessesForm::buildUi()
{
    setObjectName(QStringLiteral("xpRoleTypeAccessesForm"));
    resize(760, 480);
    auto *root = new QVBoxLayout(ClientArea());
    root->setContentsMargins(4, 4, 4, 4);
    Tree = new TcxTreeList(ClientArea());
    Tree->setObjectName(QStringLiteral("Tree"));
    const QStringList captions{QStringLiteral("Режим / справочник"), QStringLiteral("Текущий доступ"),
                               QStringLiteral("Рекомендуемый доступ"), QStringLiteral("Результат")};
    const int widths[] = {300, 120, 140, 170};
    for (int i = 0; i < captions.size(); ++i) {
        TcxTreeListColumn *c = Tree->CreateColumn();
        c->Caption()->setText(captions[i]);
        c->setWidth(widths[i]);
    }
    // The captions above make columns 0 to 3. These three hidden ones take indexes 4 to 6 and
    // carry the section key, the role id and the section flag, so the order of creation has to
    // match the column enum.
    for (int i = 0; i < 3; ++i)
        Tree->CreateColumn()->setVisible(false);
    Tree->ApplyBands(0);
    root->addWidget(Tree, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnApply = new QPushButton(QStringLiteral("Применить"), ClientArea());
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), ClientArea());
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnCancel->setProperty("cancel", true);
    bottom->addWidget(btnApply);
    bottom->addWidget(btnCancel);
    root->addLayout(bottom);

    // One style per access level, stored at the level's rank minus one: 0 for none, 1 for read, 2
    // for full. Colour and font are copied from the default content style, so the rows differ from
    // it only in text colour.
    for (int i = 0; i < 3; ++i) {
        m_styles[i] = std::make_unique<TcxStyle>();
        m_styles[i]->setColor(Tree->Styles()->ContentDefault()->Color());
        m_styles[i]->setFont(Tree->Styles()->ContentDefault()->Font());
        m_styles[i]->setAssignedValues(TcxStyleValues{TcxStyleValue::svColor, TcxStyleValue::svFont, TcxStyleValue::svTextColor});
        m_styles[i]->setTextColor(levelColour(i == 0 ? QString(LevelNone) : i == 1 ? QString(LevelRead) : QString(LevelFull)));
    }
    Tree->Styles()->setOnGetContentStyle([this](TcxCustomTreeList *, TcxTreeListColumn *c, TcxTreeListNode *n, TcxStyle *&st) {
        if (!c || !n)
            return;
        // The level is recognised from the cell's own text, whatever the column. A text of rank 0
        // leaves the style as it was; a higher rank picks its style, for example rank 2 takes
        // m_styles[1]. Ranks above 3 would run past the array.
        const int rank = levelRank(n->getValue(c->ItemIndex()).toString());
        if (rank > 0)
            st = m_styles[rank - 1].get();
    });
    connect(btnApply, &QPushButton::clicked, this, [this] { Guard(QStringLiteral("btnApplyClick"), [this] { ApplyClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TxpRoleTypeAccessesForm::LoadComparison()
{
    // Name of the column that must be empty or zero for a working table row to count in the
    // comparison; it depends on the mode.
    const QString col = xpApp().ConsMode ? QStringLiteral("Org_id") : QStringLiteral("syid");
    // The cross join gives a row for each pair of recommendation and role, so a role with no entry
    // in the working table still appears, with 'Нет'. If several entries match, the strongest
    // wins: 'Чтение' and 'Полный' together give 'Полный'. Entries tied to a report are left out.
    // Sorting by ra.id before the role name keeps the rows of one recommendation together, which
    // the grouping below relies on.
    auto q = dataModule().CreateDataSetFromSQL(
        QStringLiteral("SELECT ra.access_rasdel_id AS sk, r.name AS sname, ra.access_value AS rec, g.pmid, g.name AS rname, "
                       "coalesce((SELECT t.Value FROM xp_Access_tmp t WHERE t.role_id = g.pmid "
                       "AND t.Rasdel = ra.access_rasdel_id AND coalesce(t.Report_id, 0) = 0 AND coalesce(t.%1, 0) = 0 "
                       "ORDER BY CASE t.Value WHEN 'Полный' THEN 3 WHEN 'Чтение' THEN 2 ELSE 1 END DESC LIMIT 1), "
                       "'Нет') AS cur "
                       "FROM role_type_access ra JOIN xp_access_rasdel r ON r.xp_key = ra.access_rasdel_id "
                       "CROSS JOIN permission_groups g WHERE ra.role_type_id = %2 AND g.pmid IN (%3) "
                       "ORDER BY r.name, ra.id, g.name, g.pmid")
            .arg(col, QString::number(m_typeId), idText(m_roleIds)));
    struct RoleLevel
    {
        qint32 Id;
        QString Name, Level;
    };
    struct Section
    {
        qint32 Key = 0;
        qint32 Row = 0;
        QString Name, Recommended;
        QList<RoleLevel> Roles;
    };
    QList<Section> sections;
    for (; !q->Eof(); q->Next()) {
        const qint32 key = q->FieldByName(u"sk")->AsInteger();
        // A type row of its own, even for a section recommended twice.
        const QString rec = q->FieldByName(u"rec")->AsString();
        // A new section starts when the key or the recommended level changes, or when the last
        // section already holds as many roles as are being edited. The last test splits a section
        // recommended twice at the same level: with two roles, its four rows become two sections
        // of two.
        if (sections.isEmpty() || sections.last().Key != key || sections.last().Recommended != rec
            || sections.last().Roles.size() == m_roleIds.size())
            sections.append(Section{key, 0, q->FieldByName(u"sname")->AsString(), rec, {}});
        sections.last().Roles.append(RoleLevel{q->FieldByName(u"pmid")->AsInteger(), q->FieldByName(u"rname")->AsString(),
                                               q->FieldByName(u"cur")->AsString()});
    }
    Tree->BeginUpdate();
    Tree->Clear();
    for (const Section &s : std::as_const(sections)) {
        const int recRank = levelRank(s.Recommended);
        int equal = 0, higher = 0, add = 0, raise = 0;
        QString common;
        // Each role falls into exactly one count. With 'Чтение' recommended, a role at 'Полный' is
        // higher, one at 'Чтение' is equal and one at 'Нет' is to be added. With 'Полный'
        // recommended, a role at 'Чтение' is to be raised.
        for (const RoleLevel &r : s.Roles) {
            const int rank = levelRank(r.Level);
            if (rank == recRank)
                ++equal;
            else if (rank > recRank)
                ++higher;
            else if (r.Level == LevelNone || rank == 0)
                ++add;
            else
                ++raise;
            // A null string means that no role has been seen yet. The first role sets the level,
            // equal ones keep it and the first different one turns it into the mixed mark.
            common = common.isNull() ? r.Level : (common == r.Level ? common : QString(LevelMixed));
        }
        QStringList parts;
        if (equal)
            parts << roleTypeCount(equal, equal == 1 ? QStringLiteral(" соответсвует") : QStringLiteral(" соответсвуют"));
        if (higher)
            parts << roleTypeCount(higher, QStringLiteral(" выше"));
        if (add)
            parts << roleTypeCount(add, QStringLiteral(" добавить"));
        if (raise)
            parts << roleTypeCount(raise, QStringLiteral(" повысить"));
        TcxTreeListNode *sn = Tree->Add();
        sn->setValue(colName, s.Name);
        sn->setValue(colCurrent, common);
        sn->setValue(colRecommended, s.Recommended);
        sn->setValue(colResult, parts.join(u' '));
        sn->setValue(colSectionKey, s.Key);
        // The flag and the absent role id tell a section row from the role rows under it, which
        // carry the same section key.
        sn->setValue(colIsSection, true);
        for (const RoleLevel &r : s.Roles) {
            const int rank = levelRank(r.Level);
            TcxTreeListNode *rn = sn->AddChild();
            rn->setValue(colName, r.Name);
            rn->setValue(colCurrent, r.Level);
            rn->setValue(colRecommended, s.Recommended);
            // The same split as in the counts above, but as text for one role. Below the
            // recommendation, only a role that can already read counts as raised; the others count
            // as added.
            rn->setValue(colResult, rank == recRank           ? QStringLiteral("Соответствует")
                                    : rank > recRank          ? QStringLiteral("Выше рекомендуемого")
                                    : r.Level == LevelRead    ? RoleTypeRaise
                                                              : RoleTypeAdd);
            rn->setValue(colSectionKey, s.Key);
            rn->setValue(colRoleId, r.Id);
            rn->setValue(colIsSection, false);
        }
        // A section opens by itself only when its roles differ; otherwise its own row already
        // shows the level they share.
        sn->SetExpanded(common == LevelMixed);
    }
    Tree->EndUpdate();
}

// Looks only at the role rows. A section row holds a joined summary such as "1 выше 2 добавить" in
// the same column, which must not be counted.
int TxpRoleTypeAccessesForm::CountResult(const QString &Result) const
{
    int n = 0;
    for (int i = 0; i < Tree->Root()->GetCount(); ++i) {
        TcxTreeListNode *s = Tree->Root()->getItem(i);
        for (int j = 0; j < s->GetCount(); ++j)
            if (s->getItem(j)->getValue(colResult).toString() == Result)
                ++n;
    }
    return n;
}

// With nothing to add or raise, or with the question declined, the window stays open and no data
// changes. Roles above the recommendation do not count as work: one equal and one higher role give
// 0 + 0 and end in the information message.
void TxpRoleTypeAccessesForm::ApplyClick()
{
    const int a = CountResult(RoleTypeAdd);
    const int b = CountResult(RoleTypeRaise);
    const QString sep = QStringLiteral("\r\n");
    if (a + b == 0) {
        ShowInformation(xp::format(QStringLiteral("Права уже соответствуют типовой роли «%s» или превышают её."), {m_typeName})
                        + sep + QStringLiteral("Изменение данных не требуется."));
        return;
    }
    if (!ConfirmYesNo(xp::format(QStringLiteral("Применить права типовой роли «%s»?"), {m_typeName}) + sep
                      + xp::format(QStringLiteral("Будет добавлено прав: %d."), {a}) + sep
                      + xp::format(QStringLiteral("Будет повышено прав: %d."), {b}) + sep
                      + QStringLiteral("Существующие права пользователя не будут понижены или удалены.")))
        return;
    ApplyRoleTypeAccess();
    // Set only after the statements have run. An exception from them skips both lines, so the form
    // stays open and Accepted() remains false.
    m_accepted = true;
    SetModalResult(mrOk);
}

// The tree is not consulted here. The statements get the same role ids, type and mode that
// LoadComparison used, and run as one batch in a transaction.
void TxpRoleTypeAccessesForm::ApplyRoleTypeAccess()
{
    // Rolled back on a failure, so that the connection's next statement
    // does not meet an aborted transaction.
    TxpTransaction::RunBatch(dataModule(), applyRoleTypeStatements(m_roleIds, m_typeId, xpApp().ConsMode),
                             TxpTransaction::Lower(), QStringLiteral(" "));
}

// The form lives on the stack, so the outcome is read before it goes away. Cancelling, or closing
// after the message that nothing needs changing, gives false.
bool ShowRoleTypeAccesses(QObject *Owner, const QList<qint32> &RoleIds, qint32 RoleTypeId)
{
    TxpRoleTypeAccessesForm form(Owner, RoleIds, RoleTypeId);
    form.ShowModal();
    return form.Accepted();
}
