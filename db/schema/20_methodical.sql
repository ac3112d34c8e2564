-- Kinds of methodical work and the methodical work of teachers per school
-- year and discipline.
CREATE TABLE methodical_work_kinds (
  kid serial PRIMARY KEY,
  kind_name character varying(255)
);

CREATE TABLE methodical_work_accounting (
  aid serial PRIMARY KEY,
  mid integer,
  school_year integer,
  cid integer,
  kind integer
);
