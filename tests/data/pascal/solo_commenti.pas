{ Questo file non ha ancora codice:
  solo appunti per la lezione. }

// Da scrivere: la procedura di stampa.
(* fine *)
