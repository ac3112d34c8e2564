#pragma once

// The institution-wide norms of annual teaching load: hours per discipline
// type and education level on the first tab, and the named norms of four
// kinds, built and stored by the load-norm panels of the methodical work.

#include "xpFormUnit.h"

#include <QList>

#include <array>

class QScrollArea;
class QTabWidget;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListBand;
class TcxTreeListColumn;
class TcxTreeListNode;

class TxpLoadSetupForm : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpLoadSetupForm(QObject *Owner = nullptr);
    ~TxpLoadSetupForm() override;

    QTabWidget *PageControl = nullptr;
    TcxTreeList *grdType2Level = nullptr;
    TcxTreeListColumn *IDColumn = nullptr, *TypeColumn = nullptr, *ChangeFlagColumn = nullptr;
    TcxTreeListBand *TypeBand = nullptr, *LevelBand = nullptr;
    // The scroll boxes of tabs 1 to 4 and the value editors built in them.
    std::array<QWidget *, 4> LoadBoxes{};
    std::array<QList<QWidget *>, 4> LoadEditors;
    TAdvGlowButton *SaveButton = nullptr, *CancelButton = nullptr;

    QString GetAccessSection() const override;
    void FormCreate() override;
    void SetAccess() override;
    void FormShow() override;
    void grdType2LevelLoaded();
    void SaveButtonClick();
    // Not bound to any control.
    void AdvGlowButton1Click() {}

    void LoadTypeLevelNorms();
    TcxTreeListColumn *FindOrAddLevelColumn(qint32 Level, const QString &Title);
    TcxTreeListNode *FindOrAddTypeRow(qint32 Type, const QString &Name);
    void MarkNormChanged();
    void SaveTypeLevelNorms();
    // The level a column stands for, whether its cells were edited or not.
    static qint32 LevelOf(const TcxTreeListColumn *Column);

private:
    void applyReadOnly();
};
