-- Curricula: courses of study (years of education) and the list of terms.

CREATE TABLE educationyears (
  eyid serial PRIMARY KEY,
  name character varying(100),
  num integer
);

CREATE TABLE termslist (
  tlid serial PRIMARY KEY,
  eyid integer,
  name character varying(100),
  num integer
);
