-- The class journal's options at their defaults: no period closed, the
-- journal without the lesson facts part, grades never blocked by age.
INSERT INTO options (name, value) VALUES
  ('educ_periodend', convert_to('01.01.2000', 'UTF8')),
  ('class_journal_style', convert_to('0', 'UTF8')),
  ('JournalGradeBlockDays', convert_to('0', 'UTF8'))
ON CONFLICT (name) DO NOTHING;
