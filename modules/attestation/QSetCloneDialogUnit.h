#pragma once

#include "xpFormUnit.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Копирование задания": where a copied test goes (discipline, work
// programme, course year, term, topic) and its name. OK closes it only with
// a work programme chosen.
class TQSetCloneDialog : public TxpForm
{
    Q_OBJECT
public:
    explicit TQSetCloneDialog(QObject *Owner = nullptr);
    ~TQSetCloneDialog() override;

    QComboBox *cbMeta = nullptr, *cbCourse = nullptr, *cbYear = nullptr, *cbTerm = nullptr, *cbTema = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    void FillMetaCourses(int Id);
    void FillEducationYears(int Id);
    void FillTerms(int Year, int Id);
    void FillCourses(int Discipline, int Id);
    void FillTopics(int Course, int Year, int Term, int Id);

    void cbMetaSelect();
    void cbCourseSelect();
    void cbYearSelect();
    void cbTermSelect();
    void Button1Click();

    // The chosen keys; 0 for "Все" or nothing.
    static int Key(const QComboBox *Combo);
    static void Select(QComboBox *Combo, int Id);

private:
    void buildUi();
    void refillTopics();
};
