#pragma once

#include "xpFormUnit.h"

#include <QString>

#include <optional>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The picker of the two-level EK-001 classifier: groups with their classes,
// what each also includes and what it excludes. The opener sets ekid, calls
// LoadClassifierTree, shows the form modally and reads Selected and ekid.
class TxpEk001Form : public TxpForm
{
    Q_OBJECT
public:
    explicit TxpEk001Form(QObject *Owner = nullptr);

    // One node's row of ek_001; ek_class 0 for a group.
    struct TEk001NodeData
    {
        qint32 ekid = 0;
        qint32 ek_group = 0;
        qint32 ek_class = 0;
        QString ek_title;
        QString ek_include;
        QString ek_exclude;
    };

    QTreeWidget *Grid = nullptr;
    QPlainTextEdit *mInclude = nullptr;
    QPlainTextEdit *mExclude = nullptr;
    QPushButton *SelectButton = nullptr;
    QPushButton *CloseButton = nullptr;

    // The chosen class: the preset before loading, the focused node after.
    qint32 ekid = 0;
    // Set only when "Выбрать" accepted a class.
    bool Selected = false;

    void LoadClassifierTree();
    // The node's data; none for no node.
    static std::optional<TEk001NodeData> NodeData(const QTreeWidgetItem *Node);
    // "Группа N" or "Класс N".
    static QString CodeText(const TEk001NodeData &Data);

    void GridFocusChanged(QTreeWidgetItem *Node);
    void SelectButtonClick();
    void CloseButtonClick();

    // Runs the picker preset to a class (0 none); true with Chosen set when
    // a class was picked.
    static bool Execute(QObject *Owner, qint32 Preset, qint32 &Chosen);

private:
    void buildUi();
    QTreeWidgetItem *addNode(QTreeWidgetItem *Parent, const TEk001NodeData &Data);
};
