#pragma once

#include "RoleAccessStatements.h"
#include "xpFormUnit.h"

#include <QList>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TcxStyle;
class TcxTreeList;
class TcxTreeListNode;
class TStringList;

// The rights of one or several roles per access section; every change goes to
// the connection's working table first and reaches the rights on "Сохранить".
class TxpRoleAccessForm : public TxpForm
{
    Q_OBJECT
public:
    // Columns of the object grid.
    enum { colName = 0, colLevel = 1, colKey = 2, colKind = 3 };

    explicit TxpRoleAccessForm(QObject *Owner = nullptr);
    ~TxpRoleAccessForm() override;

    QString GetAccessGroup() const override { return QStringLiteral("Настройка"); }
    QString GetAccessSection() const override { return QStringLiteral("Настройка прав доступов"); }

    // Keeps the roles and fills the working table.
    void Prepare(const TStringList &RoleIds);
    void FormShow() override;

    // The focused section's objects, again.
    void LoadObjects();
    // A level chosen in the "Доступ" cell of a row.
    void LevelChosen(TcxTreeListNode *Node, const QString &Level);
    // One of the three pop-up items, by its tag (2, 1, 0).
    void SetAllLevels(int Tag);
    bool CheckOwnRightsKept(TcxTreeListNode *Node);
    void SaveAccess();
    void PrintClick();
    void FillFromRoleTypeClick();
    // False when the working table is gone (the form is then closing).
    bool CheckWorkTable();

    // The levels the "Доступ" editor offers for a row.
    QStringList LevelItems(TcxTreeListNode *Node) const;
    // The shown level of an object for the edited roles.
    QString ObjectLevel(xp::rights::ObjectKind Kind, qint32 Key);
    // The text colour of a level cell, as 0x00BBGGRR; -1 for the default.
    static qint32 LevelColour(const QString &Level) { return xp::rights::levelColour(Level); }

    const QList<qint32> &RoleIds() const { return m_roleIds; }
    const QString &RoleIdText() const { return m_roleIdText; }
    bool Saved() const { return m_saved; }

    QLabel *lblRoles = nullptr;
    QLabel *lblSearch = nullptr;
    QLineEdit *edSearch = nullptr;
    QCheckBox *cbActive = nullptr;
    TcxTreeList *SectionsList = nullptr;
    TcxTreeList *ObjectsList = nullptr;
    QMenu *pmObjects = nullptr;
    QAction *miAllFull = nullptr;
    QAction *miAllRead = nullptr;
    QAction *miAllNone = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnFillType = nullptr;

protected:
    void done(int r) override;

private:
    void buildUi();
    void fillSections();
    void runBatches(const QStringList &Statements);
    void enableSave();
    void applySearch();
    void lostConnection();
    static xp::rights::ObjectKind kindOf(TcxTreeListNode *Node);

    QList<qint32> m_roleIds;
    QStringList m_roleIdTexts;
    QString m_roleIdText;
    bool m_saved = false;
    bool m_closing = false;
    bool m_initingEditor = false;
    // The loaded order of the object rows, for an empty search text.
    QStringList m_loadedNames;
    std::unique_ptr<TcxStyle> m_styles[3];
};

// Shows the editor modally for the roles (ids as texts, each with its number
// as object); true when a save was done.
bool ShowRoleAccess(const TStringList &RoleIds);
