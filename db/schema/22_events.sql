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

CREATE TABLE event_goal (
  id serial PRIMARY KEY,
  name character varying(255)
);

-- Members and responsible persons of events, and which grades a person is told of.
CREATE TABLE newsmembers (
  id serial PRIMARY KEY,
  news integer,
  mid integer
);
CREATE TABLE newsteachers (
  id serial PRIMARY KEY,
  news integer,
  mid integer
);
CREATE TABLE notify_events_grades (
  id serial PRIMARY KEY,
  mid integer
);
CREATE TABLE notify_messages_grades (
  id serial PRIMARY KEY,
  mid integer
);

-- An event's own key and date, and the keys its persons and groups refer to.
ALTER TABLE news2 ADD COLUMN nid serial UNIQUE;
ALTER TABLE news2 ADD COLUMN "date" date;
ALTER TABLE newsteachers ADD COLUMN nid integer;
-- A person's part in an event: its event, his comment, and -1 when he took part.
ALTER TABLE newsmembers ADD COLUMN nid integer;
ALTER TABLE newsmembers ADD COLUMN comment text;
ALTER TABLE newsmembers ADD COLUMN isfact integer DEFAULT 0;
-- The groups an event is addressed to: gid with its kind in the bits from 28.
CREATE TABLE newsclass (
  id serial PRIMARY KEY,
  nid integer,
  gid integer,
  gtype integer DEFAULT 0
);
