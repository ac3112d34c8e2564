-- Qualification requirements: the templates (makets) of the requirement
-- documents and their data sources.

CREATE TABLE xp_kt_maket (
  id serial PRIMARY KEY,
  name character varying(255),
  educationlevel integer
);

CREATE TABLE xp_kt_proekt (
  id serial PRIMARY KEY,
  kt_maket integer,
  name character varying(255),
  -- the qualification demand the project is made for
  q_demand_id integer
);

CREATE TABLE xp_kt_query (
  id serial PRIMARY KEY,
  name character varying(255),
  query text
);
