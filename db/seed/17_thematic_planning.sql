-- The forms of control that stand for the final-control arrays of a curriculum detail.
INSERT INTO eventtools_exams (eeid, typename) VALUES
  (-3, 'Экзамен'), (-1, 'Зачет без оценки'), (-2, 'Зачет с оценкой'), (-4, 'Курс. работа')
ON CONFLICT (eeid) DO NOTHING;
