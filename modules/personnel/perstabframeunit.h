#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTabWidget;
class QWidget;
class TAdvGlowButton;
class TcxTreeList;
class TcxTreeListColumn;
class TcxTreeListNode;
class TqdmTable;

// A list of one person's rows on a tab of a personal file: a grid with a
// bottom panel of buttons. The owner binds it (Init), it reads its rows
// once (EnsureLoaded), every change marks it modified and tells the owner,
// and after the owner stored the person it writes its rows for the given
// person key (Save).
class TPersonalTableFrame : public QFrame
{
    Q_OBJECT
public:
    using TChangeEvent = std::function<void()>;

    explicit TPersonalTableFrame(QWidget *Owner = nullptr);
    ~TPersonalTableFrame() override;

    // --- components
    QFrame *Panel2 = nullptr;
    TAdvGlowButton *AddRow = nullptr;
    TAdvGlowButton *DeleteRow = nullptr;

    // --- fields
    qint32 Mid = 0;
    QPointer<QWidget> TabSheet;
    TChangeEvent OnChange;
    TqdmTable *PeopleTable = nullptr;
    TqdmTable *PersonalFileTable = nullptr;
    bool Modified = false;
    bool Loaded = false;

    // --- virtual operations; the first six raise unless overridden
    virtual bool AppendRow();
    virtual bool RemoveRow();
    virtual void RefreshView();
    virtual bool ValidateRow(TcxTreeListNode *Node, TcxTreeListColumn *&Column, QString &Message);
    virtual void Load();
    virtual void Save(qint32 PersonKey);
    virtual bool Validate();
    virtual void Init(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Tab,
                      TChangeEvent Change);

    // --- handlers and helpers
    void AddRowClick();
    void DeleteRowClick();
    void SetModified();
    void EnsureLoaded();
    bool ValidateRows(TcxTreeList *Grid);

    // Shows Tab on the page control that holds it.
    static void ShowTab(QWidget *Tab);
    // A cell's text as the user sees it; a text typed into a date cell stays
    // as typed, so that a text that is no date can be told apart.
    static QString CellText(TcxTreeListNode *Node, TcxTreeListColumn *Column);
    // The person's birth date from the personal-file dataset; False when
    // there is none.
    bool PersonBirthDate(double &Date) const;

protected:
    // An operation the frame does not implement: raises, naming both.
    [[noreturn]] void NotImplemented(const char *Operation) const;
    // Connects a button to a handler through the event guard.
    void bindButton(TAdvGlowButton *Button, const QString &Label, std::function<void()> Handler);

private:
    void buildUi();
};

// The frames of the staff personal file, made when their tab is first
// shown; the collection owns them and frees them with itself.
class TPersFrameCollection
{
public:
    using TFrameFactory = std::function<TPersonalTableFrame *(QWidget *Owner)>;
    using TFrameTest = std::function<bool(TPersonalTableFrame *)>;

    TPersFrameCollection(QWidget *Owner, QTabWidget *PageControl);
    ~TPersFrameCollection();
    TPersFrameCollection(const TPersFrameCollection &) = delete;
    TPersFrameCollection &operator=(const TPersFrameCollection &) = delete;

    QWidget *Owner = nullptr;
    QTabWidget *PageControl = nullptr;
    // In creation order.
    QList<TPersonalTableFrame *> Frames;

    // The first frame of class T (or derived), loaded again when its last
    // load failed; else a new one placed on Parent, initialised and loaded.
    template <class T>
    T *GetFrame(qint32 PersonKey, bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Parent,
                QWidget *Tab, TPersonalTableFrame::TChangeEvent Change)
    {
        return static_cast<T *>(GetFrame(
            [](TPersonalTableFrame *f) { return qobject_cast<T *>(f) != nullptr; },
            [](QWidget *o) -> TPersonalTableFrame * { return new T(o); }, PersonKey, ReadOnly, People, PersonalFile,
            Parent, Tab, std::move(Change)));
    }
    TPersonalTableFrame *GetFrame(const TFrameTest &IsOfClass, const TFrameFactory &Create, qint32 PersonKey,
                                  bool ReadOnly, TqdmTable *People, TqdmTable *PersonalFile, QWidget *Parent,
                                  QWidget *Tab, TPersonalTableFrame::TChangeEvent Change);
    bool ValidateAll();
    // Saves the modified frames that loaded.
    void SaveAll(qint32 PersonKey);
    void Clear();
};
