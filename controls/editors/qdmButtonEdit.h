#pragma once

#include "cxComboBox.h"
#include "cxdatabinding.h"
#include "cxproperties.h"
#include "xpComponent.h"

#include <QFrame>
#include <QString>

#include <memory>
#include <vector>

class QDialog;
class QLineEdit;
class QPushButton;
class TqdmConnection;
class TcxDBGrid;

namespace xp {

// The lookup window's filter: the trimmed text with "AND " in front unless
// it starts with "and " in some letter case; empty stays empty.
QString lookupFilter(const QString &dbFilter);
// The lookup window's column widths from the auto-sized widths of its
// visible columns: the first at most 500, the last at most 125 pixels; then
// with W their sum, below 657 - 33 all are scaled by (657 - 33) / W; else,
// below ownerWidth - 33, the window takes ownerWidth and they are scaled by
// (ownerWidth - 33) / W; else the window takes screenWidth and they are
// scaled likewise. Scaled widths are truncated. windowWidth is set to the
// window's width (657 unless it changed).
std::vector<int> lookupColumnWidths(std::vector<int> widths, int ownerWidth, int screenWidth, int &windowWidth);

} // namespace xp

// A read-only text field with a "···" button for a reference to another
// record: the field shows the referenced record's text; the button opens a
// lookup window over DBTableName when the control is configured with a
// table (then raises OnButtonClick in every case).
//
// DBFields, DBTableName, DBKeyFieldName, DBLookFieldName, DBFilter and
// DBOrderByFields are written into the SQL text of the lookup and of
// ShowValueOf as they stand: set them from form code only, never from text a
// user typed. The key is always written as an integer.
class TqdmButtonEdit : public QFrame
{
    Q_OBJECT
public:
    explicit TqdmButtonEdit(QWidget *parent = nullptr);
    ~TqdmButtonEdit() override;

    QLineEdit *InnerEdit() const { return m_edit; }
    QPushButton *Button() const { return m_button; }

    int KeyValue() const { return m_keyValue; }
    void setKeyValue(int key) { m_keyValue = key; }
    TqdmConnection *Connection() const { return m_connection; }
    void setConnection(TqdmConnection *connection) { m_connection = connection; }

    XP_PROPERTY(QString, DBTableName, QString())
    XP_PROPERTY(QString, DBKeyFieldName, QString())
    XP_PROPERTY(QString, DBLookFieldName, QString())
    XP_PROPERTY(QString, DBFields, QString())
    XP_PROPERTY(QString, DBFilter, QString())
    XP_PROPERTY(QString, DBOrderByFields, QString())
    XP_PROPERTY(QString, DBLookUpCaption, QString())
public:
    // Both are the inner edit's text.
    QString Caption() const;
    void setCaption(const QString &caption);
    QString Text() const { return Caption(); }
    void setText(const QString &text) { setCaption(text); }
    bool BtnVisible() const;
    void setBtnVisible(bool visible);
    bool ReadOnly() const;
    void setReadOnly(bool value);

    // Shows the text of the record with that key (empty when there is none
    // or it is null) and takes the key; nothing without a connection.
    // Errors of the data service are raised.
    void ShowValueOf(int key);
    // The button: the lookup window when DBTableName, DBKeyFieldName,
    // DBLookFieldName and DBFields are all set, then OnButtonClick.
    void ButtonClick();
    // The lookup window's query.
    QString LookupSQL() const;
    // The lookup window while it is shown, else nullptr.
    QDialog *LookupWindow() const { return m_lookupWindow; }
    TcxDBGrid *LookupGrid() const { return m_lookupGrid; }

    XP_EVENT(TNotifyEvent, OnButtonClick)
    XP_EVENT(TNotifyEvent, OnChange)
    XP_EVENT(TKeyEvent, OnKeyDown)
    XP_EVENT(TKeyPressEvent, OnKeyPress)
    XP_EVENT(TKeyEvent, OnKeyUp)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void ShowLookup();

private:
    QLineEdit *m_edit;
    QPushButton *m_button;
    int m_keyValue = 0;
    TqdmConnection *m_connection = nullptr; // not owned
    QDialog *m_lookupWindow = nullptr;
    TcxDBGrid *m_lookupGrid = nullptr;
};

// The button edit of the cx vocabulary (the same control).
class TcxButtonEdit : public TqdmButtonEdit
{
    Q_OBJECT
public:
    explicit TcxButtonEdit(QWidget *parent = nullptr) : TqdmButtonEdit(parent) {}
};

// A button edit with a binding slot (empty at first); neither class binds
// the text to a field.
class TcxCustomDBButtonEdit : public TqdmButtonEdit
{
    Q_OBJECT
public:
    explicit TcxCustomDBButtonEdit(QWidget *parent = nullptr) : TqdmButtonEdit(parent) {}

protected:
    std::unique_ptr<TcxDataBinding> m_dataBinding;
};

// DataBinding is the slot (assigning copies into the object present and
// does nothing while there is none); Properties is kept as assigned.
class TcxDBButtonEdit : public TcxCustomDBButtonEdit
{
    Q_OBJECT
public:
    explicit TcxDBButtonEdit(QWidget *parent = nullptr) : TcxCustomDBButtonEdit(parent) {}

    TcxDataBinding *DataBinding() const { return m_dataBinding.get(); }
    void setDataBinding(const TcxDataBinding &binding)
    {
        if (m_dataBinding)
            m_dataBinding->Assign(binding);
    }
    TcxEditProperties *Properties() const { return m_properties; }
    void setProperties(TcxEditProperties *properties) { m_properties = properties; }

private:
    TcxEditProperties *m_properties = nullptr;
};
