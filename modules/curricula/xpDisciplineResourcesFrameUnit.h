#pragma once

#include "VirtualStringTree.h"
#include "xpLookupFormUnit.h"

#include <QFrame>
#include <QString>

class QLabel;
class TAdvGlowButton;
class TImageList;
class TcxComboBox;
class TcxPageControl;

// One row of the resources grid: a resource of a head discipline, or the
// node that groups the resources of one subsection.
struct TResourceNodeData
{
    qint32 Mcrid = 0;
    qint32 Resid = 0;
    QString Title;
    QString Descript;
    qint32 ResType = 0;
    bool Shared = false;
    QString Status;
    qint32 StatusId = 0;
    // 0 for a shared resource the discipline shows without its own link.
    qint32 Mcrlid = 0;
    bool IsSubsection = false;
    bool InSubsection = false;
};

// The teaching resources of a head discipline (owner type 0) or of a
// discipline (owner type 1), one page per resource section. The host calls
// SetContext and then LoadResources for every record it shows.
class TxpDisciplineResourcesFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TxpDisciplineResourcesFrame(QWidget *Parent = nullptr);

    qint32 MetaCourseId = 0;
    qint32 OwnerType = 0;
    qint32 OwnerId = 0;
    bool ReadOnly = false;

    TcxPageControl *pcResources = nullptr;
    QWidget *pResourceEdit = nullptr;
    TAdvGlowButton *AddFromMetaButton = nullptr;
    TAdvGlowButton *AddButton = nullptr;
    TAdvGlowButton *EditButton = nullptr;
    TAdvGlowButton *DeleteButton = nullptr;
    QLabel *lTypeFilter = nullptr;
    TcxComboBox *cxTypeFliter = nullptr;
    TVirtualStringTree *vtResources = nullptr;
    TImageList *ilCheckbox = nullptr;

    void SetContext(qint32 AMetaCourseId, qint32 AOwnerType, qint32 AOwnerId, bool AReadOnly);
    void LoadResources();
    void ArrangeButtons();

    void AddButtonClick();
    void EditButtonClick();
    void AddFromMetaButtonClick();
    void DeleteButtonClick();

    // The kit copies of the head discipline's shared resources.
    static QStringList KitCopySyncStatements(qint32 MetaCourse);
    static QString TypeText(qint32 ResType);
    static QString SectionName(qint32 Section);
    // The section of the current page, 1 to 6.
    qint32 CurrentSection() const;
    // The type filter: -1 for all types.
    qint32 CurrentType() const;
    static TResourceNodeData *NodeData(PVirtualNode Node);

protected:
    void resizeEvent(QResizeEvent *Event) override;

private:
    void updateButtons();
    void vtResourcesGetText(PVirtualNode Node, TColumnIndex Column, QString &Text);
    void vtResourcesBeforeCellPaint(QPainter *Canvas, PVirtualNode Node, TColumnIndex Column, const QRect &CellRect);
    void vtResourcesMeasureItem(PVirtualNode Node, int &NodeHeight);
    void guard(const QString &Label, const std::function<void()> &Handler);
    bool m_contextSet = false;
};

// The multi-select picker of discipline resources for a teaching kit: a
// chosen key of UnlinkedKeyBase or more is an unlinked head-discipline
// resource (mcrid = key - UnlinkedKeyBase), a smaller one a link (mcrlid).
class TUMKResourceSelectForm : public TxpLookupForm
{
    Q_OBJECT
public:
    static constexpr qint32 UnlinkedKeyBase = 536870912;

    explicit TUMKResourceSelectForm(QObject *Owner = nullptr);

    qint32 UmkId = 0;
    qint32 Section = 0;

    TcxComboBox *cxMetacourse = nullptr;
    TcxComboBox *CxCourse = nullptr;
    TcxComboBox *cxSection = nullptr;
    TcxComboBox *cxType = nullptr;
    TAdvGlowButton *NextButton = nullptr;

    void FormShow() override;
    void GetSQL(QString &SQL) override;
    void cxMetacourseChange();
    void NextButtonClick();

private:
    void fillCourses();
};
