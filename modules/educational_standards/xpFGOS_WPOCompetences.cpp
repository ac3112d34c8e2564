// The results tab of the standard's record form: the competences the
// standard links, in two lists by kind, stored at once.
#include "xpFGOS_WPOEditFormUnit.h"
#include "WindowRun.h"

#include "AdvGlowButton.h"
#include "Format.h"
#include "VarUtils.h"
#include "Variants.h"
#include "cxComboBox.h"
#include "cxDBControls.h"
#include "cxTreeList.h"
#include "cxTreeListColumns.h"
#include "qdmButtonEdit.h"
#include "qdm_data_components.h"
#include "xpCompCodesEditFormUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMessageUnit.h"
#include "xpUtilUnit.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdint>

// Builds the two competence lists side by side, each with a caption, a tree and three buttons. The
// same lambda makes both, filling the member pointers passed to it by reference, so that the lists
// differ only in prefix and caption. The captions given here are those of UnitMode 2;
// UpdateCompetenceCaptions replaces them for mode 1.
void TxpFGOS_WPOEditForm::buildResultTab()
{
    auto *h = new QHBoxLayout(cxTabSheetResult);
    auto side = [this, h](QLabel *&Label, TcxTreeList *&Grid, const char *Prefix, TAdvGlowButton *&Add, TAdvGlowButton *&Edit,
                          TAdvGlowButton *&Delete, const QString &Caption) {
        auto *v = new QVBoxLayout;
        Label = new QLabel(Caption, cxTabSheetResult);
        Label->setObjectName(QStringLiteral("lblCompetence") + QLatin1String(Prefix));
        v->addWidget(Label);
        Grid = new TcxTreeList(cxTabSheetResult);
        Grid->setObjectName(QStringLiteral("CompetenceGrid") + QLatin1String(Prefix));
        // The prefix goes into every object and column name: "A" yields colCompACode and
        // AddCompetenceAButton. The loaded handlers look columns up by these names, so a change
        // here must be repeated there.
        const QByteArray p(Prefix);
        xp::addTreeListColumn(Grid, ("colComp" + p + "Category").constData(), QStringLiteral("Категория"), "String", 120);
        xp::addTreeListColumn(Grid, ("colComp" + p + "Code").constData(), QStringLiteral("Код"), "String", 80);
        xp::addTreeListColumn(Grid, ("colComp" + p + "Name").constData(), QStringLiteral("Наименование компетенции"), "String", 300);
        Grid->setOptionsData({});
        v->addWidget(Grid, 1);
        auto *b = new QHBoxLayout;
        // Captures p and the layout of this side; it is called only within side, while p is still
        // alive.
        auto button = [this, b, &p](TAdvGlowButton *&B, const char *Name, const QString &Text) {
            B = new TAdvGlowButton(cxTabSheetResult);
            B->setObjectName(QString::fromLatin1(Name) + QStringLiteral("Competence") + QString::fromLatin1(p) + QStringLiteral("Button"));
            B->setCaption(Text);
            B->setAutoDefault(false);
            b->addWidget(B);
        };
        button(Add, "Add", QStringLiteral("Добавить"));
        button(Edit, "Edit", QStringLiteral("Изменить"));
        button(Delete, "Delete", QStringLiteral("Удалить"));
        b->addStretch(1);
        v->addLayout(b);
        h->addLayout(v, 1);
    };
    side(lblCompetenceA, CompetenceGridA, "A", AddCompetenceAButton, EditCompetenceAButton, DeleteCompetenceAButton,
         QStringLiteral("Универсальная компетенция"));
    side(lblCompetenceB, CompetenceGridB, "B", AddCompetenceBButton, EditCompetenceBButton, DeleteCompetenceBButton,
         QStringLiteral("Общепрофессиональная компетенция"));
    // The handler is set before loaded() is called, and the columns exist by then, so the column
    // pointers are filled at once. LoadCompetenceGrid dereferences them and must not run earlier.
    CompetenceGridA->setOnLoaded([this](QObject *) { CompetenceGridALoaded(); });
    CompetenceGridA->loaded();
    CompetenceGridB->setOnLoaded([this](QObject *) { CompetenceGridBLoaded(); });
    CompetenceGridB->loaded();
    CompetenceGridA->setOnFocusedNodeChanged([this](TcxCustomTreeList *, TcxTreeListNode *, TcxTreeListNode *) {
        Guard(QStringLiteral("CompetenceGridAFocusedNodeChanged"), [this] { CompetenceGridAFocusedNodeChanged(); });
    });
    // The button is passed on as the sender, and competenceListOf derives the list from it, so one
    // handler serves both lists.
    for (TAdvGlowButton *b : {AddCompetenceAButton, AddCompetenceBButton})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { Guard(QStringLiteral("AddCompetenceButtonClick"), [this, b] { AddCompetenceButtonClick(b); }); });
    for (TAdvGlowButton *b : {EditCompetenceAButton, EditCompetenceBButton})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { Guard(QStringLiteral("EditCompetenceButtonClick"), [this, b] { EditCompetenceButtonClick(b); }); });
    for (TAdvGlowButton *b : {DeleteCompetenceAButton, DeleteCompetenceBButton})
        connect(b, &QAbstractButton::clicked, this,
                [this, b] { Guard(QStringLiteral("DeleteCompetenceButtonClick"), [this, b] { DeleteCompetenceButtonClick(b); }); });
}

void TxpFGOS_WPOEditForm::CompetenceGridALoaded()
{
    colCompACategory = CompetenceGridA->ColumnByName(QStringLiteral("colCompACategory"));
    colCompACode = CompetenceGridA->ColumnByName(QStringLiteral("colCompACode"));
    colCompAName = CompetenceGridA->ColumnByName(QStringLiteral("colCompAName"));
}

void TxpFGOS_WPOEditForm::CompetenceGridBLoaded()
{
    colCompBCategory = CompetenceGridB->ColumnByName(QStringLiteral("colCompBCategory"));
    colCompBCode = CompetenceGridB->ColumnByName(QStringLiteral("colCompBCode"));
    colCompBName = CompetenceGridB->ColumnByName(QStringLiteral("colCompBName"));
}

// Edit and Delete for list A need a focused row. Their click handlers also return on their own
// when there is none.
void TxpFGOS_WPOEditForm::CompetenceGridAFocusedNodeChanged()
{
    const bool focused = CompetenceGridA->GetFocusedNode() != nullptr;
    EditCompetenceAButton->setEnabled(focused);
    DeleteCompetenceAButton->setEnabled(focused);
}

void TxpFGOS_WPOEditForm::UpdateCompetenceCaptions()
{
    // The labels are null until buildResultTab has run, so an earlier call does nothing.
    if (!lblCompetenceA)
        return;
    if (UnitMode == 1) {
        lblCompetenceA->setText(QStringLiteral("Общая компетенция"));
        lblCompetenceB->setText(QStringLiteral("Профессиональная компетенция"));
    } else if (UnitMode == 2) {
        lblCompetenceA->setText(QStringLiteral("Универсальная компетенция"));
        lblCompetenceB->setText(QStringLiteral("Общепрофессиональная компетенция"));
    }
}

// The result is a lookup value, not just text to show: GetMainFeature compares it with
// xp_list_values by equality, so case and spelling have to match the stored value. Modes other
// than 1 and 2 give an empty string.
QString TxpFGOS_WPOEditForm::competenceKindName(qint32 List) const
{
    if (UnitMode == 1)
        return List == CompetenceListA ? QStringLiteral("общая компетенция") : QStringLiteral("профессиональная компетенция");
    if (UnitMode == 2)
        return List == CompetenceListA ? QStringLiteral("универсальная компетенция") : QStringLiteral("общепрофессиональная компетенция");
    return QString();
}

// The part of a code before the hyphen, as in "УК-3". An empty result makes NextCompetenceCode
// propose nothing.
QString TxpFGOS_WPOEditForm::competencePrefix(qint32 List) const
{
    if (UnitMode == 1)
        return List == CompetenceListA ? QStringLiteral("ОК") : QStringLiteral("ПК");
    if (UnitMode == 2)
        return List == CompetenceListA ? QStringLiteral("УК") : QStringLiteral("ОПК");
    return QString();
}

// Turns a list into the key stored in mainfeature by looking up its kind name. If no such value is
// found the result is 0, and the callers carry on with 0 as the kind.
qint32 TxpFGOS_WPOEditForm::GetMainFeature(qint32 List)
{
    QVariant v;
    dataModule().GetValueFromSQL(v, QStringLiteral("SELECT COALESCE(xp_list_values, 0) FROM xp_list_values WHERE value = ")
                                        + SqlStringLiteral(competenceKindName(List)));
    return xp::varIsEmptyOrNull(v) ? 0 : qint32(xp::varToInt64(v));
}

// Proposes one more than the highest number used for this standard and kind; gaps are not
// refilled, so 1 and 3 lead to 4. The number is compared as an integer, hence 10 ranks above 9.
// Nothing is reserved: the code is only a starting value for the competence form.
QString TxpFGOS_WPOEditForm::NextCompetenceCode(qint32 List, qint32 Kind)
{
    const QString prefix = competencePrefix(List);
    if (prefix.isEmpty())
        return QString();
    QVariant n;
    // SUBSTRING counts from 1, so the start is the prefix length plus 2, past prefix and hyphen:
    // for "ОПК-12" that is 5 and leaves "12". The pattern admits digits only after the hyphen,
    // which keeps other codes away from the cast. Without a match MAX is null and the result is 0
    // + 1.
    dataModule().GetValueFromSQL(
        n, xp::format(QStringLiteral("SELECT COALESCE(MAX(CAST(SUBSTRING(compet_code FROM %d) AS INTEGER)), 0) + 1 FROM competence_codes "
                                     "WHERE %d = ANY(link_fgos) AND mainfeature = %d AND compet_code ~ '^%s-[0-9]+$'"),
                      {qint32(prefix.size()) + 2, standardId(), Kind, prefix}));
    return prefix + u'-' + QString::number(xp::varIsEmptyOrNull(n) ? 1 : xp::varToInt64(n));
}

qint32 TxpFGOS_WPOEditForm::CompetenceOf(TcxTreeListNode *Node)
{
    // The node's data pointer carries the id itself, not an address, so it must never be
    // dereferenced or freed. No node gives 0.
    return Node ? qint32(reinterpret_cast<std::intptr_t>(Node->Data())) : 0;
}

// Refills one list from the database. It does nothing while UnitMode is 0, since the kind has no
// name then. Rows must be linked to this standard, have the list's kind and be of code type 1; a
// competence that loses one of these disappears at the next load.
void TxpFGOS_WPOEditForm::LoadCompetenceGrid(qint32 List)
{
    if ((List != CompetenceListA && List != CompetenceListB) || UnitMode == 0)
        return;
    const qint32 kind = GetMainFeature(List);
    // Codes without digits come last instead of failing the cast.
    std::unique_ptr<TqdmQuery> q = dataModule().CreateDataSetFromSQL(xp::format(
        QStringLiteral("select c.compet_code_id, c.compet_code, c.study_result as compet_name, cat.title as category_name \r\n"
                       "from competence_codes c left join competence_category cat on cat.id = c.category \r\n"
                       "where %0:d = any(c.link_fgos) and c.mainfeature = %1:d and c.codetype = 1 \r\n"
                       "order by nullif(regexp_replace(c.compet_code, '[^0-9]', '', 'g'), '')::numeric NULLS LAST, c.compet_code"),
        {standardId(), kind}));
    TcxTreeList *grid = List == CompetenceListA ? CompetenceGridA : CompetenceGridB;
    TcxTreeListColumn *category = List == CompetenceListA ? colCompACategory : colCompBCategory;
    TcxTreeListColumn *code = List == CompetenceListA ? colCompACode : colCompBCode;
    TcxTreeListColumn *name = List == CompetenceListA ? colCompAName : colCompBName;
    grid->BeginUpdate();
    // Ends the update on every way out, including an exception while rows are being read;
    // otherwise the tree would stay in its update state.
    auto end = qScopeGuard([grid] { grid->EndUpdate(); });
    grid->Clear();
    for (; !q->Eof(); q->Next()) {
        TcxTreeListNode *n = grid->Add();
        // CompetenceOf reads this id back for editing and deleting.
        n->setData(reinterpret_cast<void *>(std::intptr_t(q->FieldByName(QStringLiteral("compet_code_id"))->AsInteger())));
        n->setValue(category->ItemIndex(), q->FieldByName(QStringLiteral("category_name"))->AsString());
        n->setValue(code->ItemIndex(), q->FieldByName(QStringLiteral("compet_code"))->AsString());
        n->setValue(name->ItemIndex(), q->FieldByName(QStringLiteral("compet_name"))->AsString());
    }
    grid->ApplyBestFit();
}

// Only the three B buttons lead to list B; any other sender, null included, means list A.
qint32 TxpFGOS_WPOEditForm::competenceListOf(QObject *Sender) const
{
    if (Sender == AddCompetenceBButton || Sender == EditCompetenceBButton || Sender == DeleteCompetenceBButton)
        return CompetenceListB;
    return CompetenceListA;
}

// Opens the competence form for one record, 0 meaning a new one, and returns only when it is gone.
// That lets callers pass a lambda with references to their locals and reload the list right
// afterwards.
void TxpFGOS_WPOEditForm::runCompetenceForm(qint32 Id, qint32 Kind, const std::function<void(TxpCompCodesEditForm *)> &Prepare)
{
    // The form may be destroyed while it is shown. QPointer then turns null, and the guard deletes
    // the form only if it still exists, which also covers the early return below.
    QPointer<TxpCompCodesEditForm> form = new TxpCompCodesEditForm(this);
    auto release = qScopeGuard([&form] {
        if (form)
            delete form.data();
    });
    form->setParam(QStringLiteral("mainfeature"), Kind);
    form->ID = QVariant(Id);
    if (!form->ShowIfUnlocked())
        return;
    // Comes after the form was shown because Prepare looks at the state of the form's table and
    // writes into its fields.
    Prepare(form);
    // The competence form is not modal: this one waits, and stays open, until it is gone.
    m_waitingForCompetence = true;
    // Guards run in reverse order, so the flag is cleared before the form is deleted, also when
    // the wait ends in an exception.
    auto done = qScopeGuard([this] { m_waitingForCompetence = false; });
    xp::runWhileShown(form);
}

void TxpFGOS_WPOEditForm::closeEvent(QCloseEvent *e)
{
    // The competence form is owned by this one, and runCompetenceForm is still on the stack
    // waiting for it. Closing now could take both away beneath that call, so the close request is
    // dropped.
    if (m_waitingForCompetence) {
        e->ignore();
        return;
    }
    TxpEditForm::closeEvent(e);
}

void TxpFGOS_WPOEditForm::AddCompetenceButtonClick(QObject *Sender)
{
    // A competence is linked through the standard's key, so the standard has to be stored first.
    if (NewRecordFlag) {
        ShowWarning(QStringLiteral("Необходимо сначала сохранить ФГОС"));
        return;
    }
    const qint32 list = competenceListOf(Sender);
    const qint32 kind = GetMainFeature(list);
    const QString code = NextCompetenceCode(list, kind);
    // The registration number is preferred; the programme name stands in when that is empty.
    const QString programme = FirstNonEmpty({Table->FieldByName(QStringLiteral("dir_reg_num"))->AsString(),
                                             Table->FieldByName(QStringLiteral("program_name"))->AsString()});
    runCompetenceForm(0, kind, [this, &code, &programme](TxpCompCodesEditForm *F) {
        // A field can be written only in an edit or insert state; a table that is merely browsing
        // is switched first.
        if (F->Table->State() == dsBrowse)
            F->Table->Edit();
        F->Table->FieldByName(QStringLiteral("compet_code"))->SetAsVariant(code);
        // Links the new competence to this standard alone. The kind, code type and programme are
        // then locked, because the list selects by kind, type and link, and a change there could
        // keep the new row from showing up in it.
        F->LinkList = QString::number(standardId());
        F->cbMainFeature->setEnabled(false);
        F->cbCodeType->SetItemIndex(1);
        F->cbCodeType->setEnabled(false);
        F->qdmButtonEdit1->setText(programme);
        F->qdmButtonEdit1->setEnabled(false);
        F->cbDomainFeature->setEnabled(false);
    });
    LoadCompetenceGrid(list);
}

void TxpFGOS_WPOEditForm::EditCompetenceButtonClick(QObject *Sender)
{
    const qint32 list = competenceListOf(Sender);
    TcxTreeListNode *n = (list == CompetenceListA ? CompetenceGridA : CompetenceGridB)->GetFocusedNode();
    if (!n)
        return;
    // The id is read from the node before the form opens, and the node is not used after that. The
    // lambda only locks controls and leaves the record's values as loaded.
    runCompetenceForm(CompetenceOf(n), GetMainFeature(list), [](TxpCompCodesEditForm *F) {
        F->cbMainFeature->setEnabled(false);
        F->cbCodeType->setEnabled(false);
        F->qdmButtonEdit1->setEnabled(false);
        F->cbDomainFeature->setEnabled(false);
    });
    // Reloads whether or not anything was saved, since the form reports no outcome. The nodes are
    // rebuilt, so older node pointers are invalid from here on.
    LoadCompetenceGrid(list);
}

void TxpFGOS_WPOEditForm::DeleteCompetenceButtonClick(QObject *Sender)
{
    const qint32 list = competenceListOf(Sender);
    TcxTreeListNode *n = (list == CompetenceListA ? CompetenceGridA : CompetenceGridB)->GetFocusedNode();
    if (!n || !ConfirmYesNo(QStringLiteral("Удалить компетенцию?")))
        return;
    // Removes the link, and the record too if no other standard uses it. With links {5} and
    // standard 5 the array without 5 is empty, nullif makes it null and the row is deleted; with
    // {5,8} the row stays and the update leaves {8}. The delete must come first, since it finds
    // the row by the link that the update removes.
    dataModule().ExecuteSQL(xp::format(
        QStringLiteral("delete from competence_codes where compet_code_id = %1:d and %0:d = any(link_fgos) \r\n"
                       "  and nullif(anyarray_remove(link_fgos, %0:d), '{}') is null; \r\n"
                       "update competence_codes set link_fgos = nullif(anyarray_remove(link_fgos, %0:d), '{}') \r\n"
                       "where compet_code_id = %1:d and %0:d = any(link_fgos);"),
        {standardId(), CompetenceOf(n)}));
    LoadCompetenceGrid(list);
}
