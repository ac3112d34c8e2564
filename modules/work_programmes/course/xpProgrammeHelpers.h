#pragma once

// What the editors of discipline and practice programmes share: the person
// lists of the main page and the look of the competence tree.

#include <QColor>
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <memory>

#include "DateUtils.h"

class IVTEditLink;
class TxpDataModule;
class TqdmQuery;
class TxpMemParamManager;
class TVirtualStringTree;
class QTreeWidgetItem;
class QWidget;

// A row of the following disciplines of both programme editors: the stored
// row's key (0 for a row added since loading), the discipline, its text.
struct TNextCourseNodeData
{
    qint32 Id = 0;
    qint32 Cid = 0;
    QString Text;
};

namespace xp::work_programmes {

// The teachers with their division and position, plus the person stored in
// the column (StoredMid, 0 for none), ordered by "ФИО".
QString ProgrammePersonListSQL(qint32 StoredMid);
// The keys a picker chose as a comma list of integers, so that nothing but
// numbers reaches an IN list; empty when none is left.
QString PickedKeyList(const QString &Keys);

// A memo whose text is taken when the focus leaves it.
class TExitMemo : public QPlainTextEdit
{
public:
    TExitMemo(QWidget *Parent, std::function<void()> OnExit);

protected:
    void focusOutEvent(QFocusEvent *Event) override;

private:
    std::function<void()> m_onExit;
};

// A node of a competence tree. Kind: 0 category, 1 competence, 2 indicator,
// 3 the indicators' group, 4 result, 5 know, 6 be able, 7 master or
// experience. RowKey: the stored programme row (0 linked since loading),
// the category of a category node, the competence's row of a group.
enum TCompetenceKind : quint8 {
    ckCategory = 0,
    ckCompetence = 1,
    ckIndicator = 2,
    ckGroup = 3,
    ckResult = 4,
    ckKnow = 5,
    ckBeAble = 6,
    ckMaster = 7,
};

struct TCompetenceNodeData
{
    quint8 Kind = 0;
    QString Caption;
    qint32 RowKey = 0;
    qint32 DirKey = 0;
    QString Value;
};

TCompetenceNodeData *CompetenceNode(QTreeWidgetItem *Node);
// A text field of a competence query; empty for NULL.
QString CompetenceText(TqdmQuery &Q, const char *Field);
// The fill of a cell of the tree; invalid for none.
QColor CompetenceCellColor(quint8 Kind, int Column);
// Columns "Код" and "Описание", the texts, the multi-line heights and the
// row colours.
void SetupCompetenceTreeLook(TVirtualStringTree *Tree);
// Who approves and who signs a printed programme: the boxes on the form,
// the persons stored (0 for none), the approval date and the texts the
// person boxes show (used when the database names nobody).
struct TProgrammeSignatures
{
    bool Confirm = false;
    qint32 Approver = 0;
    TDateTime ConfirmDate = 0;
    QString ApproverText;
    bool Sign = false;
    qint32 Signer = 0;
    QString SignerText;
};
// The printout's variables UserName, GOU_Name, Dep_Name, Year, Approved,
// Signed and, when approved or signed, those of the approving and the
// signing person.
void SetProgrammeSignatureVariables(TxpDataModule &Dm, TxpMemParamManager &Params, const TProgrammeSignatures &Signatures);

// The several-line editor of a result text; OnEdited after the cell took it.
std::shared_ptr<IVTEditLink> CreateCompetenceTextEditor(const QString &Text, std::function<void()> OnEdited);

} // namespace xp::work_programmes
