#pragma once

#include "xpFormUnit.h"

#include <QMetaType>
#include <QString>

#include <functional>

class QLabel;
class QTreeWidgetItem;
class TAdvGlowButton;
class TVirtualStringTree;
class TcxComboBox;

// One entry of a division's electronic methodical room.
struct TMethodicalNodeData
{
    qint32 Id = 0;
    qint32 ParentId = 0;
    QString Name;
    qint32 IsFile = 0;
    qint32 AccessStudents = 0;
    qint32 AccessTeachers = 0;
};
Q_DECLARE_METATYPE(TMethodicalNodeData)

// Picks one file of a division's methodical room.
class TMethodicalSelector : public TxpForm
{
    Q_OBJECT
public:
    explicit TMethodicalSelector(QObject *Owner = nullptr);

    QLabel *lblFaculty = nullptr;
    TcxComboBox *edtFaculty = nullptr;
    TVirtualStringTree *Grid = nullptr;
    TAdvGlowButton *SaveButton = nullptr;
    TAdvGlowButton *CancelButton = nullptr;

    // The chosen file after OK.
    qint32 SelectedId = 0;
    QString SelectedName;

    void FormCreate() override;
    void LoadDivisions();
    void LoadTree();
    QTreeWidgetItem *FindNodeByID(qint32 Id) const;
    // The entry of a node; false for none.
    bool NodeData(QTreeWidgetItem *Node, TMethodicalNodeData &Data) const;

    void edtFacultyPropertiesEditValueChanged();
    void SaveButtonClick();
    void CancelButtonClick();

private:
    void buildUi();
};

// The selector, modal: true with the chosen entry's id and name on OK, else
// false with an empty name.
bool SelectMethodicalFile(qint32 &Id, QString &FileName);

namespace xp {
// Tests answer the selector instead of showing it; empty restores it.
using TMethodicalFileSelector = std::function<bool(qint32 &Id, QString &FileName)>;
void setMethodicalFileSelector(TMethodicalFileSelector Selector);
} // namespace xp
