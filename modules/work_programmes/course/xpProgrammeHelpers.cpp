/*
 * Supplies the discipline and practice programme editors with the person list query, the print
 * variables of approver and signer, and the drawing and text editing of the competence tree. The
 * tree part rests on the node data that CompetenceNode reads: the text, height and paint handlers
 * set by SetupCompetenceTreeLook use the node's caption, value and kind. Nothing here keeps state
 * between calls. Database access goes through the data module or query the caller passes in.
 */
#include "xpProgrammeHelpers.h"

#include "Clock.h"
#include "DateFormat.h"
#include "Format.h"
#include "xpAppUnit.h"
#include "xpDataModuleUnit.h"
#include "xpMemParamManagerUnit.h"
#include "VirtualStringTree.h"
#include "xpVSTComboBox.h"

#include <QHeaderView>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace xp::work_programmes {

namespace {

// The second half of the UNION adds the stored person when the staff joins of the first half no
// longer yield them, so a record can still show a person who has lost the post. That row carries
// the bare name without division and position. With 0 for the stored person the extra row has the
// key 0. The NOT IN subquery must keep the same joins as the first half, or the person would be
// listed twice or not at all.
const char *const ProgrammePersonSQL =
    "SELECT x.mid, x.\"ФИО\" FROM ( \r\n"
    "SELECT DISTINCT t.mid, cast(concat(xp_f_get_mid_fio(t.mid, 0), ' (', d.shortname, ',', \r\n"
    "  coalesce(nullif(pos.shortname, ''), pos.name), ')') as varchar(254)) AS \"ФИО\" \r\n"
    "  FROM teachers t JOIN xp_personal_file pf ON pf.mid = t.mid \r\n"
    "  JOIN vw_staff s ON s.mid = t.mid \r\n"
    "  JOIN positions pos ON pos.pid = s.positionid AND pos.pid = pf.\"Position\" \r\n"
    "  JOIN vw_divisions d ON d.id = s.depid \r\n"
    "UNION \r\n"
    "SELECT %0:d, cast(xp_f_get_mid_fio(%0:d, 0) as varchar(254)) \r\n"
    " WHERE %0:d NOT IN (SELECT t.mid FROM teachers t JOIN xp_personal_file pf ON pf.mid = t.mid \r\n"
    "   JOIN vw_staff s ON s.mid = t.mid JOIN positions pos ON pos.pid = s.positionid AND pos.pid = pf.\"Position\" \r\n"
    "   JOIN vw_divisions d ON d.id = s.depid) \r\n"
    ") x ORDER BY 2";

// The cell editor of a result text: several lines.
class TProgrammeCompetenceTextLink : public TStringEditLink
{
public:
    using TStringEditLink::TStringEditLink;

protected:
    // Reads the text back from the memo that CreateCompetenceTextEditor handed to the link. An
    // editor that is gone or of another class gives an empty text.
    QString EditorText() const override
    {
        const auto *memo = qobject_cast<const QPlainTextEdit *>(FEdit.data());
        return memo ? memo->toPlainText() : QString();
    }
};

} // namespace

// Approved and Signed are set on each call, while the Approval_ and Signer_ variables are set only
// in their own branch, so a template has to test the flag before it uses them.
void SetProgrammeSignatureVariables(TxpDataModule &Dm, TxpMemParamManager &Params, const TProgrammeSignatures &Signatures)
{
    const auto text = [&Dm](const QString &Sql) {
        QString s;
        Dm.GetStringFromSQL(s, Sql);
        return s;
    };
    TxpUserInfo *user = xpApp().GetUserInfo();
    Params.SetParam(QStringLiteral("UserName"), user ? user->FullName : QString());
    Params.SetParam(QStringLiteral("GOU_Name"), xpApp().GOUName);
    Params.SetParam(QStringLiteral("Dep_Name"), xpApp().DepName);
    Params.SetParam(QStringLiteral("Year"), xp::today().year());
    // A ticked box without a person counts as not approved: Confirm true with Approver 0 gives
    // false. The same holds for the signer.
    const bool approved = Signatures.Confirm && Signatures.Approver != 0;
    const bool signedBy = Signatures.Sign && Signatures.Signer != 0;
    Params.SetParam(QStringLiteral("Approved"), approved);
    Params.SetParam(QStringLiteral("Signed"), signedBy);
    if (approved) {
        // The name from the database wins; the text of the person box steps in only when the query
        // leaves the name empty.
        QString fio = text(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,21); "), {Signatures.Approver}));
        if (fio.isEmpty())
            fio = Signatures.ApproverText;
        Params.SetParam(QStringLiteral("Approval_FIO"), fio);
        Params.SetParam(QStringLiteral("Approval_Post"),
                        text(xp::format(QStringLiteral("SELECT position FROM vw_personnel WHERE mid = %d;"), {Signatures.Approver})));
        Params.SetParam(QStringLiteral("Approval_Rank"),
                        text(xp::format(QStringLiteral("SELECT NULLIF(title, 'без звания') FROM vw_personnel WHERE mid = %d;"),
                                        {Signatures.Approver})));
        Params.SetParam(QStringLiteral("Approval_Date"), DocumentDateText(Signatures.ConfirmDate));
    }
    if (signedBy) {
        QString fio = text(xp::format(QStringLiteral("SELECT xp_f_get_mid_fio(%d,21); "), {Signatures.Signer}));
        if (fio.isEmpty())
            fio = Signatures.SignerText;
        Params.SetParam(QStringLiteral("Signer_FIO"), fio);
        Params.SetParam(QStringLiteral("Signer_Post"),
                        text(xp::format(QStringLiteral("SELECT position FROM vw_personnel WHERE mid = %d;"), {Signatures.Signer})));
    }
}

// The callback receives the editor, tree, node and column but needs none of them, it just passes
// the event on. OnEdited may be empty and is therefore tested before the call.
std::shared_ptr<IVTEditLink> CreateCompetenceTextEditor(const QString &Text, std::function<void()> OnEdited)
{
    auto *memo = new QPlainTextEdit;
    memo->setPlainText(Text);
    return std::make_shared<TProgrammeCompetenceTextLink>(
        memo, [OnEdited = std::move(OnEdited)](QWidget *, TVirtualStringTree *, PVirtualNode, TColumnIndex) {
            if (OnEdited)
                OnEdited();
        });
}

QString ProgrammePersonListSQL(qint32 StoredMid)
{
    return xp::format(QString::fromUtf8(ProgrammePersonSQL), {StoredMid});
}

// A null node gives null, so handlers can pass on whatever node they receive and test just the
// result.
TCompetenceNodeData *CompetenceNode(QTreeWidgetItem *Node)
{
    return Node ? TVirtualStringTree::GetNodeData<TCompetenceNodeData>(Node) : nullptr;
}

TExitMemo::TExitMemo(QWidget *Parent, std::function<void()> OnExit) : QPlainTextEdit(Parent), m_onExit(std::move(OnExit)) {}

// The base class handles the event first, then the callback runs. Qt also sends this event when
// the window loses activation or a popup opens, so the callback must bear repeated calls with
// unchanged text. It is called without a test and must not be empty.
void TExitMemo::focusOutEvent(QFocusEvent *Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    m_onExit();
}

// Each part is parsed and printed again as a number, and parts that fail to parse or overflow 64
// bits are dropped. For example "5, 007,x,,9" becomes "5,7,9". Order and duplicates are kept. A
// caller that puts the result into an IN list has to handle the empty string itself.
QString PickedKeyList(const QString &Keys)
{
    QStringList numbers;
    for (const QString &k : Keys.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = k.trimmed().toLongLong(&ok);
        if (ok)
            numbers << QString::number(n);
    }
    return numbers.join(u',');
}

QString CompetenceText(TqdmQuery &Q, const char *Field)
{
    TField *f = Q.FieldByName(QString::fromLatin1(Field));
    return f->IsNull() ? QString() : f->AsString();
}

// Category, group, competence and indicator rows are filled across both columns. The rows below
// them are coloured in column 0 only and return an invalid colour for the description. The default
// branch serves ckMaster and would also take a kind added later.
QColor CompetenceCellColor(quint8 Kind, int Column)
{
    switch (Kind) {
    case ckCategory:
    case ckGroup:
        return QColor(128, 128, 128);
    case ckCompetence:
    case ckIndicator:
        return QColor(192, 192, 192);
    case ckResult:
        return Column == 0 ? QColor(243, 225, 122) : QColor();
    case ckKnow:
        return Column == 0 ? QColor(155, 208, 240) : QColor();
    case ckBeAble:
        return Column == 0 ? QColor(179, 226, 150) : QColor();
    default:
        return Column == 0 ? QColor(247, 200, 193) : QColor();
    }
}

void SetupCompetenceTreeLook(TVirtualStringTree *Tree)
{
    Tree->setColumnCount(2);
    Tree->setHeaderLabels({QStringLiteral("Код"), QStringLiteral("Описание")});
    Tree->setColumnWidth(0, 220);
    Tree->setWordWrap(true);
    Tree->header()->setStretchLastSection(true);
    Tree->OnGetText = [](TVirtualStringTree *, PVirtualNode Node, TColumnIndex Column, QString &Text) {
        if (const TCompetenceNodeData *d = CompetenceNode(Node))
            Text = Column == 0 ? d->Caption : d->Value;
    };
    // The row is as high as the taller of its two wrapped cells plus 12 pixels: cells of 40 and 64
    // give 76.
    Tree->OnMeasureItem = [](TVirtualStringTree *Sender, QPainter *, PVirtualNode Node, int &Height) {
        Height = std::max(Sender->ComputeCellTextHeight(Node, 0), Sender->ComputeCellTextHeight(Node, 1)) + 12;
    };
    Tree->OnBeforeCellPaint = [](TVirtualStringTree *, QPainter *Canvas, PVirtualNode Node, TColumnIndex Column, TVTCellPaintMode,
                                 const QRect &CellRect, QRect &) {
        const TCompetenceNodeData *d = CompetenceNode(Node);
        if (!d)
            return;
        // An invalid colour means no fill, so the cell keeps the background the tree draws.
        if (const QColor c = CompetenceCellColor(d->Kind, Column); c.isValid())
            Canvas->fillRect(CellRect, c);
    };
}

} // namespace xp::work_programmes
