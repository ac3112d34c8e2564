#pragma once

#include "xpFormUnit.h"

#include <QList>
#include <QString>

#include <map>

class QCheckBox;
class QLabel;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;
class TcxMemo;

// One node of the competence tree.
struct TCompetenceNodeData
{
    // 0 placeholder, 1 category, 2 discipline, 3 competence, 4 indicator.
    qint32 kind = 0;
    QString code;
    qint32 id = 0;
    QString title;
    QString study_result;
    QString know;
    QString have;
    QString be_able;
    bool selectable = false;
    bool loaded = false;
};

// The picker of competences and indicators for a working programme: from
// the reference book (mode 0) or from other approved programmes of the
// curriculum (mode 1).
class TCompetenceTreeForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TCompetenceTreeForm(QObject *Owner = nullptr);

    // --- set by the caller
    QString UsedCompetenceIds = QStringLiteral("0");
    QString UsedIndicatorIds = QStringLiteral("0");
    qint32 TreeMode = 0;
    qint32 DisciplineId = 0;
    QString DisciplineIds = QStringLiteral("0");
    qint32 ProgrammeId = 0;
    qint32 ExperienceMode = 0;
    qint32 CurriculumId = 0;

    // --- own state
    qint32 MetaCourseId = 0;
    bool FullAccess = false;

    // --- components
    TVirtualStringTree *CompTree = nullptr;
    QCheckBox *cbAll = nullptr;
    TAdvGlowButton *SelectButton = nullptr;
    TAdvGlowButton *CloseButton = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    QLabel *lblKnow = nullptr;
    QLabel *lblBeAble = nullptr;
    QLabel *lblHave = nullptr;
    TcxMemo *edtKnow = nullptr;
    TcxMemo *edtBeAble = nullptr;
    TcxMemo *edtHave = nullptr;

    void LoadCompetences();
    // The keys of the competences and indicators the programme has already.
    void LoadReferenceCompetences(const QList<int> &UsedCompetences, const QList<int> &UsedIndicators, bool All);
    void LoadProgrammeCompetences(const QList<int> &UsedCompetences, const QList<int> &UsedIndicators, bool All);
    // True when something is checked; the key lists (mode 0) or the SQL
    // texts (mode 1) of the checked competences and indicators.
    bool GetCompetenceQueries(QString &Competences, QString &Indicators);

    // The record of a node; nullptr for none.
    TCompetenceNodeData *NodeData(QTreeWidgetItem *Node);

    void FormCreate() override;
    void cbAllClick();
    void AddButtonClick();
    void EditButtonClick();
    void CompTreeExpanding(QTreeWidgetItem *Node);
    void CompTreeFocusChanged(QTreeWidgetItem *Node);
    void edtKnowChange();
    void edtBeAbleChange();
    void edtHaveChange();

private:
    void buildUi();
    void clearTree();
    QTreeWidgetItem *addNode(QTreeWidgetItem *Parent, const TCompetenceNodeData &Data);
    void removeChildren(QTreeWidgetItem *Node);
    void paintNode(QTreeWidgetItem *Node);
    void fillIndicatorNode(QTreeWidgetItem *Node, qint32 Id);
    void fillCompetenceNode(QTreeWidgetItem *Node, qint32 Id);
    void updateAddButton();

    std::map<QTreeWidgetItem *, TCompetenceNodeData> m_nodes;
    QTreeWidgetItem *m_target = nullptr;
    bool m_loading = false;
};
