#pragma once

#include "xpFormUnit.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Создание темы": a new topic of a discipline in organizations. OK
// (modal result 1) means the topic was inserted; Oid() is its key.
class TTemaEditForm : public TxpForm
{
    Q_OBJECT
    // Read by openers that reach the dialog through the module registry.
    Q_PROPERTY(qint32 Oid READ Oid)
public:
    explicit TTemaEditForm(QObject *Owner = nullptr);
    // The two context values are kept with the dialog, not used.
    static TTemaEditForm *CreateForCourse(QObject *Owner, qint32 Key1, qint32 Key2, qint32 CourseId);

    QLineEdit *edtNum = nullptr;
    QLineEdit *edtTitle = nullptr;
    QPlainTextEdit *edtDesc = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button1 = nullptr;

    qint32 CourseId() const { return m_courseId; }
    qint32 Oid() const { return m_oid; }
    qint32 Key1() const { return m_key1; }
    qint32 Key2() const { return m_key2; }

    void Button2Click();

private:
    qint32 m_courseId = 0;
    qint32 m_key1 = 0;
    qint32 m_key2 = 0;
    qint32 m_oid = 0;
};
