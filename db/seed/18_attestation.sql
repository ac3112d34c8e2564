-- The recipient categories of issued education documents: the picker of
-- recipients keys its person filters on these keys (1 cadets, 2 working
-- staff, 3 listeners, 4 doctoral candidates, 5 adjuncts, 6 cadets of the
-- foreign groups, 7 the learners of category 6).
INSERT INTO docs_owner_kinds (oid, owner_kind) VALUES
  (1, 'Курсант'), (2, 'Сотрудник'), (3, 'Слушатель'), (4, 'Докторант'), (5, 'Адъюнкт'),
  (6, 'Иностранный военнослужащий'), (7, 'Прочие обучающиеся');
SELECT setval('docs_owner_kinds_oid_seq', 7);
