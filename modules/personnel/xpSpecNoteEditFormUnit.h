#pragma once

#include "xpEditFormUnit.h"

class QLabel;
class TcxComboBox;
class TcxMemo;

// A specialist's note on a person for one term, in one of six sections,
// with recommendations; registered for personal_info. Optional parameter
// "Триместр": the term a new note starts on.
class TxpSpecNoteEditForm : public TxpEditForm
{
    Q_OBJECT
public:
    explicit TxpSpecNoteEditForm(QObject *Owner = nullptr);
    ~TxpSpecNoteEditForm() override;

    // Set by the opener: the person the note is about.
    qint32 PersonId = 0;

    QLabel *lblTerm = nullptr;
    TcxComboBox *cbTerm = nullptr;
    TcxComboBox *cbSection = nullptr;
    TcxMemo *mmContent = nullptr, *mmContent2 = nullptr;

    // The section codes and texts, in the order of the choice list.
    static const QList<std::pair<QString, QString>> &Sections();

    void FormCreate() override;
    void FormShow() override;
    void NewData() override;
    void LoadData() override;
    bool ValidateData() override;
    void SaveData() override;

private:
    void fillTerms();
    bool m_termsFilled = false;
};
