-- The automatic verdict on a learner's attempt at a question set, for the
-- result form: fills the session table tmp_q_res with one row per question
-- of the set (when the answer came, whether it is right). A question made
-- of tasks is right when every task is. Typed answers are compared without
-- case and surrounding blanks; an ordering question is right when every
-- answer stands at its variant's place.
CREATE OR REPLACE FUNCTION checktestanswers(p_mid integer, p_set integer, p_hwid integer, p_archive integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  n integer;
BEGIN
  CREATE TEMP TABLE IF NOT EXISTS tmp_q_res (
    questionset integer,
    question integer,
    received timestamp without time zone,
    q_res boolean
  );
  DELETE FROM tmp_q_res;
  WITH items AS (
    -- the question itself when it has no tasks, else its tasks
    SELECT c.id_question AS question, coalesce(t.id, q.id) AS item, coalesce(t.question_type, q.question_type) AS qtype
      FROM questionset_content c
      JOIN enroll_questions q ON q.id = c.id_question
      LEFT JOIN enroll_questions t ON t.id_parent = q.id
     WHERE c.id_set = p_set
  ), given AS (
    SELECT a.* FROM question_answers a
     WHERE a.mid = p_mid AND a.questionset = p_set AND coalesce(a.archive, 0) = coalesce(p_archive, 0)
  ), verdict AS (
    SELECT i.question, i.item,
           (SELECT max(g.received) FROM given g WHERE g.question = i.item) AS received,
           CASE
             WHEN NOT EXISTS (SELECT 1 FROM given g WHERE g.question = i.item) THEN false
             WHEN i.qtype = 3 THEN EXISTS (
               SELECT 1 FROM given g JOIN enroll_answers v ON v.question = i.item
                WHERE g.question = i.item AND lower(btrim(g.answer_text)) = lower(btrim(v.answer_text)))
             WHEN i.qtype = 4 THEN NOT EXISTS (
               SELECT 1 FROM given g LEFT JOIN enroll_answers v ON v.question = i.item
                      AND (v.id = g.answer_id OR v.answer_text = g.answer_text)
                WHERE g.question = i.item AND (v.id IS NULL OR g.answer_num IS DISTINCT FROM v.answer_group))
             ELSE
               -- the chosen variants are exactly the right ones
               NOT EXISTS (SELECT 1 FROM given g LEFT JOIN enroll_answers v ON v.id = g.answer_id
                            WHERE g.question = i.item AND NOT coalesce(v.correct, false))
               AND NOT EXISTS (SELECT 1 FROM enroll_answers v WHERE v.question = i.item AND v.correct
                                 AND NOT EXISTS (SELECT 1 FROM given g WHERE g.question = i.item AND g.answer_id = v.id))
           END AS ok
      FROM items i
  )
  INSERT INTO tmp_q_res (questionset, question, received, q_res)
  SELECT p_set, v.question, max(v.received), bool_and(v.ok)
    FROM verdict v
   GROUP BY v.question;
  GET DIAGNOSTICS n = ROW_COUNT;
  RETURN n;
END;
$$;
