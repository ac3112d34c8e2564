-- Timetable settings: the disciplines the rooms serve.
INSERT INTO rooms2course (rid, cid) VALUES
  (1, 2), (3, 1), (3, 4), (3, 5), (4, 1), (4, 2);
