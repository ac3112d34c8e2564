-- Events, announcements and messages.

-- Every text message this workstation received from another one.
CREATE TABLE xp_messages (
  id serial PRIMARY KEY,
  date timestamp without time zone,
  senderhost character varying(255),
  sendertag character varying(255),
  recievertag character varying(255),
  messagetext text
);

-- Events of the events calendar with their level, direction of educational
-- work and form; the person responsible is mid.
CREATE TABLE xp_news_levels (
  news_level_id serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE educdirection (
  edid serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE acttype (
  acid serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE news2 (
  id serial PRIMARY KEY,
  title character varying(500),
  mid integer,
  news_level_id integer,
  edid integer,
  acid integer
);

-- Announcement types and the announcements.
CREATE TABLE xp_evenntypes (
  ev_type_id serial PRIMARY KEY,
  name character varying(255)
);

CREATE TABLE posts3 (
  id serial PRIMARY KEY,
  ev_type_id integer,
  title character varying(500)
);

CREATE TABLE event_goal (
  id serial PRIMARY KEY,
  name character varying(255)
);
