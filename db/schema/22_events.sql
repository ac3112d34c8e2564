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

-- Posts: announcements (cid 0), news (-30), military tasks (-50), the
-- honour board (-100) and the institution's texts (-10 history, -20
-- article). announcment_type 0 is addressed to recipients, others are
-- public within public_date_from .. public_date_to.
CREATE TABLE posts3 (
  postid serial PRIMARY KEY,
  cid integer DEFAULT 0,
  posted timestamp without time zone DEFAULT now(),
  mid integer,
  name character varying(255),
  message text,
  status integer DEFAULT 0,
  announcment_type integer DEFAULT 0,
  sended integer DEFAULT 0,
  public_date_from date,
  public_date_to date,
  ev_type_id integer,
  title character varying(500),
  section text,
  "text" text,
  main_page_header text,
  is_student boolean,
  mid_about integer
);

-- The further parts of a publication, in tab order; its pictures lie in the
-- file store under posts\<postid>\part_picture_<id>.png. A negative post is
-- the source part's id while a publication is copied.
CREATE TABLE post_parts (
  id serial PRIMARY KEY,
  post integer,
  header text,
  content text,
  sorting integer
);
CREATE INDEX post_parts_post_idx ON post_parts (post);

-- The recipients of an announcement and whether it reached and was read;
-- gid is a study group kept by copies. One row per person and group.
CREATE TABLE announcement_recipients (
  arid serial PRIMARY KEY,
  announcement integer NOT NULL,
  mid integer NOT NULL,
  sended integer DEFAULT 0,
  readed integer DEFAULT 0,
  gid integer
);
CREATE UNIQUE INDEX announcement_recipients_announcement_idx
  ON announcement_recipients (announcement, mid, (coalesce(gid, -1)));

-- The kinds of staff groups the recipients picker offers: per row a query of
-- groups (id below 2^24, title) and, on the first row of a kind, the query
-- of a group's people (mid) with the group's id as its one placeholder.
CREATE TABLE announcement_groups (
  agid integer NOT NULL,
  sorting integer NOT NULL DEFAULT 0,
  group_title text,
  query_group text,
  query_people text,
  PRIMARY KEY (agid, sorting)
);

-- Dialogs of the messenger: the creator ("from") and the addressee ("to"),
-- the theme, the last message each side has seen (a message is new to a
-- side while its id is above that side's marker) and whether a side has
-- hidden the dialog. "from" and "to" are quoted: keywords.
CREATE TABLE messages_chats (
  id serial PRIMARY KEY,
  "from" integer,
  "to" integer,
  title character varying(255),
  type integer DEFAULT 0,
  created timestamp without time zone,
  updated timestamp without time zone DEFAULT now(),
  from_last_viewed integer NOT NULL DEFAULT 0,
  to_last_viewed integer NOT NULL DEFAULT 0,
  from_hide integer NOT NULL DEFAULT 0,
  to_hide integer NOT NULL DEFAULT 0
);

-- The messages of a dialog; parent is the message one answers, 0 none.
-- Ids grow with time: the markers above rely on it.
CREATE TABLE messages_messages (
  id serial PRIMARY KEY,
  chat integer NOT NULL,
  "from" integer,
  message text,
  created timestamp without time zone DEFAULT now(),
  parent integer DEFAULT 0
);
CREATE INDEX messages_messages_chat_idx ON messages_messages (chat, id);

-- Forms and levels of events, resources of the home page.
CREATE TABLE acttype (
  acid serial PRIMARY KEY,
  name character varying(255)
);

-- Levels of events; the rows from 10001 on are built in.
CREATE TABLE xp_news_levels (
  news_level_id serial PRIMARY KEY,
  news_level character varying(255)
);

CREATE TABLE educdirection (
  edid serial PRIMARY KEY,
  name character varying(255)
);

-- An event of the calendar plan. author is its place, show its flags (1
-- shown, 2 sport, 4 daily, 8 weekly, neither: one-off, 16 highlighted, 32 to
-- 2048 the weekdays Monday to Sunday of a weekly event), ev_type_id the plan
-- level (0 institution, 1 faculty, 2 cathedra, 3 structural division), mid
-- the person who made it.
CREATE TABLE news2 (
  nid serial PRIMARY KEY,
  title character varying(500),
  author character varying(255),
  message character varying(4000),
  "date" timestamp without time zone,
  dend timestamp without time zone,
  show integer DEFAULT 0,
  ev_type_id integer,
  participants_type integer,
  news_level_id integer,
  edid integer,
  acid integer,
  mid integer DEFAULT 0,
  lang character varying(255)
);

-- Announcement types and the announcements.
CREATE TABLE xp_evenntypes (
  ev_type_id serial PRIMARY KEY,
  ev_type text
);

-- The goals of one month of the events plan: one row per year and month,
-- made on the month's first use (a second client's first use then fails
-- instead of making a second row).
CREATE TABLE event_goal (
  id serial PRIMARY KEY,
  year integer,
  month integer,
  goal_desc text,
  goal_desc2 text,
  UNIQUE (year, month)
);

-- The persons taking part in an event: planned (IsPlan 1), took part
-- (IsFact 1), winner and prize-winner (-1, only with a fact), the result; a
-- row lives while it has a mark or a result.
CREATE TABLE newsmembers (
  id serial PRIMARY KEY,
  nid integer,
  mid integer,
  IsPlan integer DEFAULT 0,
  IsFact integer DEFAULT 0,
  IsWinner integer DEFAULT 0,
  IsPrizer integer DEFAULT 0,
  comment character varying(5000)
);
CREATE UNIQUE INDEX newsmembers_nid_mid_idx ON newsmembers (nid, mid);

-- Who is responsible for an event: by position, by unit (an encoded key of
-- a faculty, structural division or cathedra) or by employee; an event keeps
-- rows of one of the three only.
CREATE TABLE newspositions (
  id serial PRIMARY KEY,
  nid integer,
  positionid integer
);
CREATE INDEX newspositions_nid_idx ON newspositions (nid);
CREATE TABLE newsdivisions (
  id serial PRIMARY KEY,
  nid integer,
  divisionid integer
);
CREATE INDEX newsdivisions_nid_idx ON newsdivisions (nid);
CREATE TABLE newsteachers (
  id serial PRIMARY KEY,
  nid integer,
  mid integer
);
CREATE INDEX newsteachers_nid_idx ON newsteachers (nid);

-- Which grades a person is told of.
CREATE TABLE notify_events_grades (
  id serial PRIMARY KEY,
  mid integer
);
CREATE TABLE notify_messages_grades (
  id serial PRIMARY KEY,
  mid integer
);

-- The groups and units whose people may take part in an event: gid the
-- encoded key (a faculty as it is, a structural division | 268435456, a
-- cathedra | 536870912, a study group | 805306368), gtype its kind (gid >> 28).
CREATE TABLE newsclass (
  id serial PRIMARY KEY,
  nid integer,
  gid integer,
  gtype integer DEFAULT 0
);
CREATE INDEX newsclass_nid_idx ON newsclass (nid);
