-- Qualification requirements: disciplines of the work programmes, the
-- templates (makets) of the requirement documents and their data sources.

CREATE TABLE courses (
  cid serial PRIMARY KEY,
  title character varying(255),
  course_index character varying(50)
);

CREATE TABLE xp_kt_maket (
  id serial PRIMARY KEY,
  name character varying(255),
  educationlevel integer
);

CREATE TABLE xp_kt_proekt (
  id serial PRIMARY KEY,
  kt_maket integer,
  name character varying(255)
);

CREATE TABLE xp_kt_query (
  id serial PRIMARY KEY,
  name character varying(255),
  query text
);
