-- The levels of methodical plan events (the calendar's plan levels 0 to 3).
INSERT INTO method_plan_event_level (mpel_level, title) VALUES
  (1, 'Мероприятие вуза'),
  (2, 'Мероприятие факультета'),
  (3, 'Мероприятие кафедры'),
  (4, 'Мероприятие структурного подразделения');
