-- Grade values that may be written into the timetable and term grades.
CREATE TABLE schedule_grades_values (
  valid serial PRIMARY KEY,
  value character varying(20)
);
