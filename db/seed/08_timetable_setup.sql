-- Lesson states the timetable code names by key: 1 replacement, 2 cancellation.
INSERT INTO study_states (st_state_id, study_state, state_color) VALUES
  (1, 'Замена', 10092543),
  (2, 'Отмена', 13421823);
SELECT setval('study_states_st_state_id_seq', 2);

